// The base of the controller's SOAP service classes. A service class takes
// the components it needs from the administration server's extension
// dictionary when its service is registered (AffecterClassVar), keeps them
// in the server's record of components (TComposantsServicesSoap, one per
// administration server, handed to the ports it registers), copies them
// into each call's object (the run time creates one object per call, from
// the record the registration named) and lets them go when the service is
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
//     static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants) {
//       DefinirClassVar(AComposants, {ComposantRequis<IInformationApplication>(AExtensions),
//                                     ComposantOptionnel<IAdminJournalEvenement>(AExtensions)});
//     }
//     String GetVersion() override { return Composants().Information->...; }
//   };
//
// Registration and unregistration run on the main thread, before the server
// starts and after it stops (ServicesSoapControleur.h); the calls in between
// only read the record.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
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

// The components of one administration server's SOAP service classes: one
// entry per class. The server owns it; the run time's object factories hold
// only a link to it, which finds nothing once the record is gone.
class TComposantsServicesSoap {
  struct TEtat {
    std::unordered_map<std::type_index, std::shared_ptr<const void>> ParClasse;
  };

 public:
  TComposantsServicesSoap() = default;
  TComposantsServicesSoap(const TComposantsServicesSoap&) = delete;
  TComposantsServicesSoap& operator=(const TComposantsServicesSoap&) = delete;

  template <class TClasse, class TComposants>
  void Definir(TComposants AComposants) {
    FEtat->ParClasse[typeid(TClasse)] = std::make_shared<const TComposants>(std::move(AComposants));
  }
  template <class TClasse>
  void Liberer() {
    FEtat->ParClasse.erase(typeid(TClasse));
  }
  template <class TClasse>
  [[nodiscard]] bool Contient() const {
    return FEtat->ParClasse.contains(typeid(TClasse));
  }
  // TClasse's components, empty ones when it has none.
  template <class TClasse, class TComposants>
  [[nodiscard]] TComposants Copie() const {
    return CopieDe<TClasse, TComposants>(*FEtat);
  }

  // What a factory keeps of the record.
  class TLien {
   public:
    template <class TClasse, class TComposants>
    [[nodiscard]] TComposants Copie() const {
      const std::shared_ptr<TEtat> etat = FEtat.lock();
      return etat ? CopieDe<TClasse, TComposants>(*etat) : TComposants{};
    }

   private:
    friend class TComposantsServicesSoap;
    explicit TLien(std::weak_ptr<TEtat> AEtat) : FEtat(std::move(AEtat)) {}
    std::weak_ptr<TEtat> FEtat;
  };
  [[nodiscard]] TLien Lien() const { return TLien(FEtat); }

 private:
  template <class TClasse, class TComposants>
  static TComposants CopieDe(const TEtat& AEtat) {
    const auto trouve = AEtat.ParClasse.find(typeid(TClasse));
    if (trouve == AEtat.ParClasse.end()) return TComposants{};
    return *static_cast<const TComposants*>(trouve->second.get());
  }

  std::shared_ptr<TEtat> FEtat = std::make_shared<TEtat>();
};

// TClasse's components: one TComposants in the server's record, set by its
// AffecterClassVar through DefinirClassVar, copied by each object the
// factory makes and released by LibererClassVar.
template <class TClasse, class TComposants>
class TSWInvokableClassAvec : public TSWInvokableClass {
 public:
  static void LibererClassVar(TComposantsServicesSoap& AComposants) { AComposants.Liberer<TClasse>(); }
  // Whether AComposants holds TClasse's components (between
  // AffecterClassVar and LibererClassVar).
  [[nodiscard]] static bool ClassVarAffectees(const TComposantsServicesSoap& AComposants) {
    return AComposants.Contient<TClasse>();
  }
  // One call's object, with the components its record holds for TClasse
  // (none when it holds none): what the run time's factory makes.
  template <class TRecord>
  static IPtr<TClasse> CreerAvecComposants(const TRecord& AComposants) {
    const IPtr<TClasse> objet = Creer<TClasse>();
    static_cast<TSWInvokableClassAvec&>(*objet).FComposants = AComposants.template Copie<TClasse, TComposants>();
    return objet;
  }

 protected:
  TSWInvokableClassAvec() = default;

  static void DefinirClassVar(TComposantsServicesSoap& AComposantsServices, TComposants AComposants) {
    AComposantsServices.Definir<TClasse>(std::move(AComposants));
  }
  // This call's copy.
  const TComposants& Composants() const { return FComposants; }

 private:
  TComposants FComposants{};
};

}  // namespace ql
