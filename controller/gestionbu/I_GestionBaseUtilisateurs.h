// How the console's session fillers and screens reach a controller's user
// base, and how the controller binds its own to its file.
#pragma once

#include <cstdint>
#include <vector>

#include "data/netbase/I_InstanciateurBase.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/serialiseurs/OctetsPartages.h"
#include "framework/objets/Interface.h"

namespace ql {

class TBaseXiUTI;
class TNetBase;
class TStream;
class TGestionnaireInvocateursMultiples;

struct IGestionBaseUtilisateurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{56456DC1-F35D-45B6-9B82-E6DA9D29EDFE}");

  // The application the manager was made for; nil for the console's.
  virtual IPtr<IInformationApplication> GetInfoApplication() = 0;
  virtual IPtr<IInstanciateurBase> GetInstanciateurBase() = 0;
  // Nil while no user base is instantiated.
  virtual TBaseXiUTI* GetBase() = 0;
  // A new base (kind 1) was handed out since the main one (kind 0) was
  // instantiated.
  virtual bool GetNouvelleBase() = 0;
  // A base of kind 1 was instantiated since the main one (kind 0) was.
  virtual bool BaseAnnexeInstanciee() = 0;
  // Bit 0 of the option the manager was created with.
  virtual bool GetOptionCreation() = 0;
};

// What the controller's run phase and its remote administration do with its
// user base: instantiate it, bind it to its file, replace, import, stream
// and save it, and let it go. Main thread only.
struct IGestionNetBaseUtilisateurs : virtual IGestionBaseUtilisateurs {
  static constexpr TGUID IID = QL_GUID("{E4BF91CA-B86B-48CF-B198-C6A7ABF57FB4}");

  // The database of the main base; nil while none is instantiated.
  virtual TNetBase* GetNetBase() = 0;
  // The user-base file's full path, empty when the manager has none.
  virtual String GetCheminFichier() = 0;
  virtual void SetCheminFichier(const String& AChemin) = 0;
  // Where the creation and release of the main base are published; nil
  // when the manager was given none.
  virtual TGestionnaireInvocateursMultiples* GetGestionnaireEvenements() = 0;
  // Instantiates the main base (kind 0), replacing the one held.
  virtual void InstancierBase() = 0;
  // Closes the main base and lets it go.
  virtual void LibererBase() = 0;
  // A new pair (kind 1) handed to the caller, not kept.
  virtual void InstancierNouvelleBase(TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) = 0;
  // A new, unpublished pair (kind 1) private to the caller, which closes and
  // drops it: what an import reads another user-base file into. The
  // new-base flag is left as it was.
  [[nodiscard]] virtual IPtr<TNetBase> CreerBaseTemporaire() = 0;
  // Binds the main base to its file: 0 no file path, 1 opened and loaded,
  // 3 the file could not be opened or read (left as it was), 4 no file and a
  // new base was created, 5 no file and the creation failed, 6 the save that
  // was asked for failed. 2 is never answered: an unreadable file is never
  // replaced by a new base.
  [[nodiscard]] virtual int32_t OuvrirFichier(bool ASauver, bool AOptionCreation, bool AOptionOuverture) = 0;
  // The whole base, then the servers' states, into AFlux; read back from
  // its start by LireDepuisFlux.
  virtual void EcrireDansFlux(TStream& AFlux) = 0;
  // The bytes EcrireDansFlux writes into an empty stream. While the base's
  // block is kept unchanged and the servers' states are those written after
  // it, the same shared bytes are answered again, without a copy.
  virtual TOctetsPartages EcrireDansOctets() = 0;
  virtual void LireDepuisFlux(TStream& AFlux) = 0;
  // Replaces the user-base file by the base read from AChemin (only read)
  // and reloads it; raises the read message or a reload error.
  [[nodiscard]] virtual bool RemplacerFichier(const String& AChemin) = 0;
  // Merges the user-base file AChemin (only read) into the base through its
  // import service; false when the merge answers an error.
  [[nodiscard]] virtual bool ImporterFichier(const String& AChemin, bool AOptionEtendue) = 0;
  // Saves the base to its file when it has something to save; false when
  // the save failed.
  [[nodiscard]] virtual bool Enregistrer() = 0;
  // The stream of the open user-base file; nil when none is open.
  virtual TStream* GetFluxFichier() = 0;
  // Why the last OuvrirFichier did not open the file (the read, lock or
  // creation message); empty when it did.
  virtual String GetMessageOuverture() = 0;
};

}  // namespace ql
