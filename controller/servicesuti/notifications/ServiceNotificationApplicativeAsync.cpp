/*
 * Carries out notification calls whose callers get no outcome back. Creation and deletion ask the
 * session's right, then hand the work to the synchronous service of the same base, while marking
 * reads and writes the targets table itself. Each body runs inside Operation, and a refusal or
 * failure leaves it as an exception.
 */
#include "controller/servicesuti/notifications/ServiceNotificationApplicativeAsync.h"

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/servicesuti/notifications/ServiceNotificationApplicative.h"

namespace ql {

TXiCibleNotificationApplicative& TServiceNotificationApplicativeAsync::Cibles() const {
  return *GetBaseUTI()->GetTable<TXiCibleNotificationApplicative>();
}

void TServiceNotificationApplicativeAsync::DeclarerProxies() {
  IPtr<TInfoServiceInvocable> description = TInfoServiceInvocableAuto::Create<IServiceNotificationApplicativeAsync>();
  DeclarerCreationNotificationApplicative(*description, *GetBaseUTI());
  // Both parameters hold numbers of targets, not of notifications, so both are tied to the targets
  // table.
  DeclarerServiceUTI(description,
                     {{u"ATableauNotifApp.Elements", &Cibles()}, {u"ANumeroCible", &Cibles()}});
}

void TServiceNotificationApplicativeAsync::Creer(TypeGenreNotificationApplicative AGenreNotifApp,
                                                 const TypeChaineChiffree& ATitre, const TypeChaineChiffree& AMessage,
                                                 TDateTime ADateExpiration, std::span<const uint32_t> ACiblesNotifApp,
                                                 const TypeTableauContexteNotifApp& AContextesNotifApp) {
  Operation<&IServiceNotificationApplicativeAsync::Creer>({}, [&] {
    VerifierDroit(DroitGestionNotifsApplicatives(*GetBaseUTI())->PeutCreer(ACiblesNotifApp));
    // The synchronous Creer needs somewhere to put the new number; this local takes it and is
    // dropped.
    uint32_t numero = 0;
    GetServiceBaseUTI<IServiceNotificationApplicative>(*GetBaseUTI())
        ->Creer(AGenreNotifApp, ATitre, AMessage, ADateExpiration, ACiblesNotifApp, AContextesNotifApp, numero);
  });
}

void TServiceNotificationApplicativeAsync::MarquerLuTableauCible(std::span<const uint32_t> ATableauNotifApp,
                                                                 bool AEstLu, TypeOptionOperationTableau AOption) {
  // With targets 4, 5, 6 and a failure on 5, OOT_AnnulerSiErreur also undoes the mark of 4; under
  // OOT_ContinuerSiErreur 4 stays marked and 6 is still tried.
  Operation<&IServiceNotificationApplicativeAsync::MarquerLuTableauCible>(
      {.Transaction = AOption == OOT_AnnulerSiErreur}, [&] {
    TBaseXiUTI& base = *GetBaseUTI();
    const IPtr<IDroitGestionNotifsApplicatives> droit = DroitGestionNotifsApplicatives(base);
    TXiCibleNotificationApplicative& cibles = Cibles();
    static_cast<void>(ExecuterOperationTableau(
        ATableauNotifApp, AOption, TypeGenreResultatTableauPartiel::Modification, &cibles, [&](uint32_t ANumero) {
          TypeCibleNotificationApplicative cible = cibles.GetArticle(ANumero);
          // The user is known only from the record, hence the read first. The write and the
          // announcement follow the check, so a refused target is neither changed nor announced.
          VerifierDroit(droit->PeutGererCible(cible.NumeroUtilisateur));
          cible.Lu = AEstLu;
          cibles.ModifierArticle(ANumero, cible);
          NotifieurNotificationApplicative(base)->SurMarquageLuPourCible(ANumero);
        }));  // an asynchronous call answers nothing
  });
}

void TServiceNotificationApplicativeAsync::SupprimerCible(uint32_t ANumeroCible) {
  Operation<&IServiceNotificationApplicativeAsync::SupprimerCible>({}, [&] {
    // The right and the synchronous deletion both take a list, so the single number is wrapped in
    // one.
    const uint32_t numeros[] = {ANumeroCible};
    VerifierDroit(DroitGestionNotifsApplicatives(*GetBaseUTI())->PeutSupprimer(numeros));
    const IPtr<IResultat> resultat = GetServiceBaseUTI<IServiceNotificationApplicative>(*GetBaseUTI())
                                         ->SupprimerTableauCible(numeros, OOT_AnnulerSiErreur);
    // The table call can report failure in its result, which would go unnoticed unless raised
    // here. A null result counts as success.
    if (resultat && resultat->EstErreur()) resultat->CreerException()->Lever();
  });
}

}  // namespace ql
