// The instantiator of one kind of base: it creates a base of Xi tables with
// its database object and publishes at most one base at a time.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

class TBaseXi;
class TNetBase;

// What an instantiator may relay to an observer; no creator gives one yet.
struct IObservateurInstanciateurBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{D79EBA08-F542-4FED-81ED-05928F20EF78}");

  virtual void Observer1(TNetBase* ANetBase, int32_t AValeur, const String& ATexte) = 0;
  virtual void Observer2(TNetBase* ANetBase, int32_t AValeur, const String& ATexte) = 0;
};

struct IInstanciateurBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8754230D-345E-4275-92F0-70DFD042D324}");

  // Creates the pair: the NetBase owns the base, the caller the NetBase.
  virtual void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) = 0;
  // The published NetBase; nil when none.
  virtual TNetBase* GetBasePubliee() = 0;
  // Publishes ANetBase, or unpublishes with nil; with ARelier, links (or
  // unlinks) the base's interlocutor and the publication interlocutor.
  virtual void PublierBase(TNetBase* ANetBase, bool ARelier) = 0;
  // Forward to the observer's operations when there is an observer.
  virtual void RelayerObservateur1(TNetBase* ANetBase, int32_t AValeur, const String& ATexte) = 0;
  virtual void RelayerObservateur2(TNetBase* ANetBase, int32_t AValeur, const String& ATexte) = 0;
};

}  // namespace ql
