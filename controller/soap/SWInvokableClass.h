// The base of the controller's SOAP service classes. A service class takes
// the components it needs from the administration server's extension
// dictionary when its service is registered (AffecterClassVar), keeps them
// in class variables, copies them into each call's object (the run time
// creates one object per call) and lets them go when the service is
// unregistered (LibererClassVar).
//
// A service class names its components in a record, derives from
// TSWInvokableClassAvec<its class, the record> and implements its port:
//
//   struct TComposantsSWAPropos {
//     IPtr<IInformationApplication> Information;  // required
//     IPtr<IAdminJournalEvenement> Journal;       // optional: may stay nil
//   };
//   class TSWAPropos : public TImplemente<TSWInvokableClassAvec<TSWAPropos, TComposantsSWAPropos>, ISWAPropos> {
//     QL_CLASSE(TSWAPropos, TSWInvokableClass)
//    public:
//     static void AffecterClassVar(const TDictionnaireExtensions& AExtensions) {
//       DefinirClassVar({ComposantRequis<IInformationApplication>(AExtensions),
//                        ComposantOptionnel<IAdminJournalEvenement>(AExtensions)});
//     }
//     String GetVersion() override { return Composants().Information->...; }
//   };
//
// Registration and unregistration run on the main thread, before the server
// starts and after it stops (ServicesSoapControleur.h); the calls in between
// only read the class variables.
#pragma once

#include <optional>
#include <utility>

#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/Interface.h"
#include "web/http/soap/RegistresSoap.h"

namespace ql {

class TSWInvokableClass : public TInvokableClass {
  QL_CLASSE(TSWInvokableClass, TInvokableClass)

 protected:
  // The component registered under I's identifier; raises
  // EExtensionNonSupportee_GraveNePasIgnorer "Extension non recensée %s"
  // when there is none.
  template <class I>
  static IPtr<I> ComposantRequis(const TDictionnaireExtensions& AExtensions) {
    IPtr<I> composant;
    static_cast<void>(Supports<I>(AExtensions.GetNonType(I::IID, false), composant));  // asked for I already
    return composant;
  }
  // The same, nil when there is none.
  template <class I>
  static IPtr<I> ComposantOptionnel(const TDictionnaireExtensions& AExtensions) {
    IPtr<IInterface> extension;
    IPtr<I> composant;
    if (AExtensions.TryGetNonType(I::IID, extension)) static_cast<void>(Supports<I>(extension, composant));
    return composant;
  }
};

// TClasse's class variables: one TComposants for the class, set by its
// AffecterClassVar through DefinirClassVar, copied by each object at its
// creation and released by LibererClassVar.
template <class TClasse, class TComposants>
class TSWInvokableClassAvec : public TSWInvokableClass {
 public:
  static void LibererClassVar() { FClassVar.reset(); }
  // Whether the class variables are set (between AffecterClassVar and
  // LibererClassVar).
  [[nodiscard]] static bool ClassVarAffectees() { return FClassVar.has_value(); }

 protected:
  TSWInvokableClassAvec() : FComposants(FClassVar ? *FClassVar : TComposants{}) {}

  static void DefinirClassVar(TComposants AComposants) { FClassVar = std::move(AComposants); }
  // This call's copy.
  const TComposants& Composants() const { return FComposants; }

 private:
  static inline std::optional<TComposants> FClassVar;
  const TComposants FComposants;
};

}  // namespace ql
