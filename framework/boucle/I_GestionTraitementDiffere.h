// Deferred work: something to run later on the main thread, from the main
// loop or when the application is idle, outside the call that asks for it.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

class Exception;
class TObject;

// A handler told of an event with the object that sent it (may be nil).
using TNotifyEvent = std::function<void(TObject* ASender)>;
// A procedure called with the context value it was queued with.
using TProcedureCallback = void (*)(void* AContexte);

// A menu item as the deferred work sees it: a name, an enabled state, a
// click handler and sub-items. The console adapts its own menus to it.
struct IElementMenu : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3F6C1A9E-42D7-4B85-9E0A-7C5D18B2E6F4}");

  virtual String GetNom() = 0;
  virtual bool GetActive() = 0;
  // Empty when the item has no click handler.
  virtual TNotifyEvent GetSurClic() = 0;
  virtual std::vector<IPtr<IElementMenu>> GetSousElements() = 0;
};

// What an item's Etat answers.
enum TypeEtatTraitementDiffere : int32_t {
  etdExecuter = 0,    // run it now
  etdEnAttente = 1,   // leave it waiting, in its place
  etdAbandonner = 2,  // drop it
};

struct ITraitementDiffere : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8B2E4D71-05C3-4A9F-B6E8-1D7F3C92A5E0}");

  virtual String GetNom() = 0;
  // The work; true when it ran.
  virtual bool Executer() = 0;
  // Whether to run it now, leave it or drop it; ATerminaison tells that the
  // application is stopping.
  virtual TypeEtatTraitementDiffere Etat(bool ATerminaison) = 0;
  // True when the item dealt with AException, raised by Etat
  // (APendantExecution false) or by Executer (true).
  virtual bool GererException(bool APendantExecution, const Exception& AException) = 0;
  // Whether a queue run may take place while Executer works (a wait inside
  // it, for instance).
  virtual bool AutoriserReentrance() = 0;
};

struct IGestionTraitementDiffere : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C7A05E38-9D14-4F62-8B3A-E4F1260D9B75}");

  // Records the sub-items of AMenu, recursively, by name (AMenu stands for
  // the menu itself). A failure while walking ends the walk silently.
  virtual void EnregistrerMenu(const IPtr<IElementMenu>& AMenu) = 0;
  // Records AElement by its name, replacing an item of the same name.
  virtual void EnregistrerElementMenu(const IPtr<IElementMenu>& AElement) = 0;
  // Queues a call of AGestionnaire with AEmetteur; with ALibererEmetteur the
  // queue owns AEmetteur and frees it once the call is over (or when the
  // work is dropped). True.
  virtual bool AjouterNotifyEvent(TNotifyEvent AGestionnaire, TObject* AEmetteur, bool ALibererEmetteur,
                                  bool ASecondaire) = 0;
  // False when no item of that name is recorded, it has no click handler or
  // it is disabled. Otherwise AImmediat: calls the handler with AEmetteur
  // (the item itself when nil), false when it raised; else queues the click.
  virtual bool DeclencherMenu(StringView ANom, TObject* AEmetteur, bool AImmediat, bool ASecondaire) = 0;
  virtual bool Ajouter(const IPtr<ITraitementDiffere>& ATraitement, bool ASecondaire) = 0;
  virtual bool AjouterCallback(TProcedureCallback AProcedure, void* AContexte, bool ASecondaire) = 0;
  // Whether either queue holds an item.
  virtual bool EnAttente() = 0;
  // Whether an item of either queue has that name.
  virtual bool Existe(StringView ANom) = 0;
  // Stops and unregisters both services and empties both queues: nothing
  // queued runs any more.
  virtual void Arreter() = 0;
};

}  // namespace ql
