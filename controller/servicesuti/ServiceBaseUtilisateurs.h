// The frame of the remote services of the user base: a service derives from
// TImplemente<TServiceBaseUtilisateurs, IServiceX>, is created with
// CreerService<T>(liste, base, netBase) and declares itself with the table of
// its article-number parameters; each operation names its method, whose right
// its interface declares (QL_DROITS_SERVICE_INVOCABLE beside the interface,
// DroitDeSession<IDroitX>() for a right interface of the session), says
// whether it runs in a transaction and which synchronisation needs it
// signals, and writes only its own steps (read, validate, write):
//
//   void DeclarerProxies() override {
//     DeclarerServiceUTI<IServiceGroupe>({{u"ANumeroGroupe", GetBaseUTI()->GetTable<TXiGroupeUtilisateurs>()},
//                                         {u"ATableauGroupes.Elements", ...}});
//   }
//   IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauGroupes, TypeOptionOperationTableau AOption) {
//     return Operation<&IServiceGroupe::SupprimerTableau>(
//         {.Transaction = true, .Besoins = {GOSBP_GroupeUtilisateur}}, [&] {
//       return ExecuterOperationTableau(ATableauGroupes, AOption, TypeGenreResultatTableauPartiel::Suppression,
//                                       table, [&](uint32_t ANumero) { ... });
//     });
//   }
//
// The declared right is checked before anything is read, for remote and
// in-process callers alike; a call without a session holds no right, so it
// is refused with "Droits insuffisants". The serving list of the base checks
// the same declaration before the method runs (TVerificateurDroitsBaseUTI).
// Services run on the main thread, as everything that touches the user base.
#pragma once

#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "controller/servicesuti/BesoinsSynchroBaseProduit.h"
#include "data/resultats/OperationTableau.h"
#include "data/resultats/ServiceBase.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TBaseXiUTI;
class TNetBase;
class TXiClientServeur_;

QL_RESOURCESTRING(ServiceBaseUtilisateurs_RS_ParametreNumeroInconnu_S,
                  u"Le paramètre %s ne figure dans aucune méthode du service.")

// One article-number parameter of a service: its path ("ANumeroUtilisateur",
// or "ATableauUtilisateurs.Elements" for an array), the table its numbers
// belong to, and the one method it is declared in (empty: every method that
// has a parameter of that path).
struct TypeParametreNumeroArticle {
  StringView Chemin;
  TXiClientServeur_* Table = nullptr;
  StringView Methode{};
};

// The methods of ADescription that AParametre is declared in: those that
// have a parameter of its path (of them, the one it names, if it does).
std::vector<TInfoMethodeServiceInvocable*> MethodesDuParametre(TInfoServiceInvocable& ADescription,
                                                               const TypeParametreNumeroArticle& AParametre);

// How an operation runs around its steps.
struct TypeFormeOperation {
  // In a transaction of its own (nested in the current one if any).
  bool Transaction = false;
  // Signalled once the steps succeeded, in this order.
  std::vector<TypeGenreOperationSynchroBaseProduit> Besoins{};
};

// Whether ASession holds ADroit as the user base reads rights: a free
// operation (kNiveauLibre, nothing more) is open to all; anything else asks
// a session, which holds the declared right interface and grants the
// declared capability. The base has no levels of its own above
// kNiveauSession: any other level is refused.
[[nodiscard]] bool SessionAccordeDroitBaseUTI(const IPtr<ISessionUtilisateur>& ASession, const TDroitOperation& ADroit);

// The serving list's check of a call to the user base's services, through
// the current session the base reads: every refusal is "Droits
// insuffisants", the answer the services give themselves. It judges the
// rights in the base's terms (free, or naming a right interface of the
// session, as every user-base operation declares) and refuses any other
// level: a list that serves other services beside the base's takes the
// controller's verifier, which reads both.
//
//   services->SetVerificateurDroits(Creer<TVerificateurDroitsBaseUTI>(base->GetAccesseurSessionCourante()));
class TVerificateurDroitsBaseUTI : public TImplemente<TObjetInterfacable, IVerificateurDroitsOperations> {
  QL_CLASSE(TVerificateurDroitsBaseUTI, TObjetInterfacable)

 public:
  // ASession may be nil: then no call has a session.
  explicit TVerificateurDroitsBaseUTI(IPtr<IAccesseurLectureSessionCourante> ASession);

  [[nodiscard]] bool Autoriser(const TDroitOperation& ADroit, String& AMessage) override;

 private:
  IPtr<IAccesseurLectureSessionCourante> FSession;
};

class TServiceBaseUtilisateurs : public TServiceBaseAvecSession {
  QL_CLASSE(TServiceBaseUtilisateurs, TServiceBaseAvecSession)

 public:
  // ABase and ANetBase (the database object that persists ABase) are not
  // owned.
  TServiceBaseUtilisateurs(TListeProxiesServicesInvocables* AListeProxies, TBaseXiUTI* ABase, TNetBase* ANetBase);

  TBaseXiUTI* GetBaseUTI() const { return FBaseUTI; }
  TNetBase* GetNetBase() const { return FNetBase; }

  // The data servers will be told to resynchronise that part of the user
  // base after the outermost commit (at once outside any transaction).
  void SignalerBesoinSynchro(TypeGenreOperationSynchroBaseProduit ABesoin) const;

  // An operation of the method AMethode (&IServiceX::Methode): "Droits
  // insuffisants" unless the current session holds the right its interface
  // declares for it (none declared: refused), then AEtapes (read, validate,
  // write), in a transaction when AForme says so, then the needs of AForme.
  // Answers what AEtapes answer.
  template <auto AMethode, class F>
  decltype(auto) Operation(const TypeFormeOperation& AForme, F&& AEtapes) {
    return Operation<AMethode>(true, AForme, std::forward<F>(AEtapes));
  }
  // The same where the right also depends on the call's data (this user's
  // own account, that server): AAutoriseDonnees is that part, checked with
  // the declared one, before anything else.
  template <auto AMethode, class F>
  decltype(auto) Operation(bool AAutoriseDonnees, const TypeFormeOperation& AForme, F&& AEtapes) {
    QL_VERIFIER_SEQUENCE(FSequence);
    VerifierDroit(AccordeDroitDeclare(DroitDeclareMethode<AMethode>()) && AAutoriseDonnees);
    auto etapes = [&]() -> decltype(auto) {
      if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
        AEtapes();
        SignalerBesoins(AForme);
      } else {
        decltype(auto) resultat = AEtapes();
        SignalerBesoins(AForme);
        return resultat;
      }
    };
    if (AForme.Transaction) return ExecuterEnTransaction(etapes);
    return etapes();
  }

 protected:
  // Declares the service of interface I: its description, the article-number
  // serializers of AParametres (EArgumentException for a path no method
  // has), and its generic proxy for every kind of client, "AsynchronePossible"
  // when the interface's name ends in "Async".
  template <class I>
  void DeclarerServiceUTI(std::initializer_list<TypeParametreNumeroArticle> AParametres) {
    // Without article numbers the description is used as it stands.
    DeclarerServiceUTI(AParametres.size() == 0 ? TInfoServiceInvocableAuto::Partagee<I>()
                                               : TInfoServiceInvocableAuto::Create<I>(),
                       AParametres);
  }
  void DeclarerServiceUTI(const IPtr<TInfoServiceInvocable>& ADescription,
                          std::initializer_list<TypeParametreNumeroArticle> AParametres);

 private:
  void SignalerBesoins(const TypeFormeOperation& AForme) const;
  // Whether the current session holds ADroit; false when none is declared.
  [[nodiscard]] bool AccordeDroitDeclare(const std::optional<TDroitOperation>& ADroit) const;

  TBaseXiUTI* FBaseUTI;
  TNetBase* FNetBase;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
