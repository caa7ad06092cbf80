/*
 * Creates and deletes notifications together with the targets and contexts that hang on them, and
 * tells the subscribed applications about it. Creer checks the right, writes all the records in
 * one transaction through CreerNotification, and only then announces the number. The array
 * deletions share ServiceNotificationApplicativeTableau, which decides whether the call gets one
 * enclosing transaction, while SupprimerNotification removes a single notification, dependants
 * first. The purge by kind and date only selects numbers and leaves the deletion to
 * SupprimerTableau.
 */
#include "controller/servicesuti/notifications/ServiceNotificationApplicative.h"

#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "data/resultats/OperationTableau.h"
#include "data/resultats/SerialisateursNumerosArticles.h"
#include "framework/base/TypeInfo.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/traces/HeureLocale.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

// The array pattern over ATable: in a transaction of its own only with
// OOT_AnnulerSiErreur, so that a failure undoes the whole call.
template <class FEtape>
IPtr<IResultat> ServiceNotificationApplicativeTableau(TServiceBaseTransactionnel& AService,
                                                      std::span<const uint32_t> ANumeros,
                                                      TypeOptionOperationTableau AOption, TXiClientServeur_* ATable,
                                                      FEtape&& AEtape) {
  // Written once and run either way, so both cases handle the elements alike. It captures by
  // reference, which holds because it is run before this function returns.
  auto tableau = [&] {
    return ExecuterOperationTableau(ANumeros, AOption, TypeGenreResultatTableauPartiel::Suppression, ATable, AEtape);
  };
  if (AOption == OOT_AnnulerSiErreur) return AService.ExecuterEnTransaction(tableau);
  return tableau();
}

}  // namespace

void DeclarerCreationNotificationApplicative(TInfoServiceInvocable& ADescription, TBaseXiUTI& ABase) {
  TInfoMethodeServiceInvocable* const creer = ADescription.MethodeParNom(u"Creer");
  // Targets all belong to the user table, so one serializer bound to that table is enough, whereas
  // a context number can belong to one of several tables and needs the serializer that also takes
  // the kind.
  creer->DeclarerSerialisateurParametre(u"ACiblesNotifApp.Elements",
                                        Creer<TSerialisateurNumeroArticle>(ABase.GetTable<TXiUtilisateur>()));
  creer->DeclarerSerialisateurParametre(
      u"AContextesNotifApp.Elements.NumeroContexte",
      Creer<TSerialisateurNumeroEtGenreArticle>(ABase.GetAssocGenres().GetTables(TypeInfo<TypeGenreContexteNotifApp>())));
  creer->CouplerParametres(u"AContextesNotifApp.Elements.NumeroContexte", u"AContextesNotifApp.Elements.GenreContexte");
}

IPtr<IDroitGestionNotifsApplicatives> DroitGestionNotifsApplicatives(const TBaseXiUTI& ABase) {
  return ABase.GetDroit<IDroitGestionNotifsApplicatives>();
}

// The announcement is made by calling a method on the returned interface, as on a single object;
// the callers below fetch it anew each time rather than keep it.
IPtr<INotifNotificationApplicative> NotifieurNotificationApplicative(const TBaseXiUTI& ABase) {
  return ABase.GetGestionnaireInvocateursMultiples()
      ->GetInvocateur<INotifNotificationApplicative>()
      ->InvocateurDe<INotifNotificationApplicative>();
}

TXiNotificationApplicative& TServiceNotificationApplicative::Notifications() const {
  return *GetBaseUTI()->GetTable<TXiNotificationApplicative>();
}

TXiCibleNotificationApplicative& TServiceNotificationApplicative::Cibles() const {
  return *GetBaseUTI()->GetTable<TXiCibleNotificationApplicative>();
}

TXiContexteNotificationApplicative& TServiceNotificationApplicative::Contextes() const {
  return *GetBaseUTI()->GetTable<TXiContexteNotificationApplicative>();
}

void TServiceNotificationApplicative::DeclarerProxies() {
  // The description is built by hand because the array parameters of Creer need serializers of
  // their own. They must be declared on it before DeclarerServiceUTI receives it.
  IPtr<TInfoServiceInvocable> description = TInfoServiceInvocableAuto::Create<IServiceNotificationApplicative>();
  DeclarerCreationNotificationApplicative(*description, *GetBaseUTI());
  // Three methods use the same parameter name, ATableauNotifApp, for numbers of three different
  // tables. The third string limits each entry to one method; without it the numbers of targets
  // and contexts could not be told from those of notifications.
  DeclarerServiceUTI(description, {{u"ANumeroCree", &Notifications(), u"Creer"},
                                   {u"ATableauNotifApp.Elements", &Notifications(), u"SupprimerTableau"},
                                   {u"ATableauNotifApp.Elements", &Cibles(), u"SupprimerTableauCible"},
                                   {u"ATableauNotifApp.Elements", &Contextes(), u"SupprimerTableauContexte"}});
}

void TServiceNotificationApplicative::Creer(TypeGenreNotificationApplicative AGenreNotifApp,
                                            const TypeChaineChiffree& ATitre, const TypeChaineChiffree& AMessage,
                                            TDateTime ADateExpiration, std::span<const uint32_t> ACiblesNotifApp,
                                            const TypeTableauContexteNotifApp& AContextesNotifApp,
                                            uint32_t& ANumeroCree) {
  Operation<&IServiceNotificationApplicative::Creer>({}, [&] {
    VerifierDroit(DroitGestionNotifsApplicatives(*GetBaseUTI())->PeutCreer(ACiblesNotifApp));
    // Cleared first, so that the caller reads 0 and not a stale number if the transaction raises.
    ANumeroCree = 0;
    const uint32_t numero = ExecuterEnTransaction([&] {
      return CreerNotification(AGenreNotifApp, ATitre, AMessage, ADateExpiration, ACiblesNotifApp,
                               AContextesNotifApp);
    });
    ANumeroCree = numero;
    // Placed after the transaction: an exception raised in it skips this line, so subscribers are
    // not told of a notification that was rolled back.
    NotifieurNotificationApplicative(*GetBaseUTI())->SurCreationNotificationApplicativeEnBase(numero);
  });
}

uint32_t TServiceNotificationApplicative::CreerNotification(TypeGenreNotificationApplicative AGenreNotifApp,
                                                            const TypeChaineChiffree& ATitre,
                                                            const TypeChaineChiffree& AMessage,
                                                            TDateTime ADateExpiration,
                                                            std::span<const uint32_t> ACiblesNotifApp,
                                                            const TypeTableauContexteNotifApp& AContextesNotifApp) {
  TypeNotificationApplicativeCP notification = Notifications().NouveauContenu();
  notification.GenreNotifApp = AGenreNotifApp;
  notification.Titre = ATitre;
  notification.Message = AMessage;
  notification.DateExpiration = ADateExpiration;
  // The creation date is taken from the clock here and is not a parameter, unlike the expiry date,
  // which is stored as given.
  notification.DateCreation = HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false);
  const uint32_t numero = Notifications().CreerArticle(notification);
  // Targets and contexts point back to this number, so none is written when there is no
  // notification to point to.
  if (numero == 0) return 0;
  // For users 4 and 9 and one context, the call writes four records: the notification, two targets
  // and the context. The list is not filtered for duplicates, so a user given twice is passed to
  // CreerArticle twice.
  for (const uint32_t utilisateur : ACiblesNotifApp) {
    TypeCibleNotificationApplicative cible = Cibles().NouveauContenu();
    cible.NumeroNotificationApplicative = numero;
    cible.NumeroUtilisateur = utilisateur;
    cible.Lu = false;
    Cibles().CreerArticle(cible);
  }
  for (const TypeCreationContexteNotificationApplicative& donnee : AContextesNotifApp) {
    TypeContexteNotificationApplicative contexte = Contextes().NouveauContenu();
    contexte.NumeroNotificationApplicative = numero;
    contexte.GenreContexte = donnee.GenreContexte;
    contexte.NumeroContexte = donnee.NumeroContexte;
    contexte.Info = donnee.Info;
    Contextes().CreerArticle(contexte);
  }
  return numero;
}

IPtr<IResultat> TServiceNotificationApplicative::SupprimerTableau(std::span<const uint32_t> ATableauNotifApp,
                                                                  TypeOptionOperationTableau AOption) {
  return Operation<&IServiceNotificationApplicative::SupprimerTableau>({}, [&] {
    VerifierDroit(DroitGestionNotifsApplicatives(*GetBaseUTI())->PeutSupprimer(ATableauNotifApp));
    return SupprimerNotifications(ATableauNotifApp, AOption);
  });
}

// Each number goes through SupprimerNotification, which opens its own transaction. With
// OOT_AnnulerSiErreur that one runs inside the transaction opened around the whole array.
IPtr<IResultat> TServiceNotificationApplicative::SupprimerNotifications(std::span<const uint32_t> ANumeros,
                                                                        TypeOptionOperationTableau AOption) {
  return ServiceNotificationApplicativeTableau(*this, ANumeros, AOption, &Notifications(),
                                               [&](uint32_t ANumero) { SupprimerNotification(ANumero); });
}

void TServiceNotificationApplicative::SupprimerNotification(uint32_t ANumero) {
  ExecuterEnTransaction([&] {
    // Checked before the announcement, so a number refused here is not announced as deleted.
    VerifierArticleSupprimable(Notifications(), ANumero);
    // Announced while the notification and what hangs on it still exist:
    // a copy receiving it can still name them.
    NotifieurNotificationApplicative(*GetBaseUTI())->SurSuppressionNotification(ANumero);
    // The numbers are held in a local vector before the first deletion, so the loop does not walk
    // a list that the deletions change.
    const std::vector<uint32_t> cibles = Cibles().GetNumerosParNotification(ANumero);
    for (const uint32_t cible : cibles) Cibles().SupprimerArticle(cible);
    const std::vector<uint32_t> contextes = Contextes().GetNumerosParNotification(ANumero);
    if (!contextes.empty()) {
      const IPtr<IResultat> resultat = SupprimerContextes(contextes, OOT_AnnulerSiErreur);
      // The array deletion can hand its failure back as a result instead of raising it. Raising it
      // here makes the transaction fail, so the notification is not deleted while some of its
      // contexts remain. A null result counts as success.
      if (resultat && resultat->EstErreur()) resultat->CreerException()->Lever();
    }
    // Comes last, so that no target or context is left naming a notification already gone.
    Notifications().SupprimerArticle(ANumero);
  });
}

IPtr<IResultat> TServiceNotificationApplicative::SupprimerNotifsDeGenreAvantDate(
    TypeGenreNotificationApplicative AGenreNotifApp, TDateTime ADateTime) {
  return Operation<&IServiceNotificationApplicative::SupprimerNotifsDeGenreAvantDate>({.Transaction = true}, [&] {
    VerifierDroit(DroitGestionNotifsApplicatives(*GetBaseUTI())->PeutSupprimerDeGenre());
    const TXiNotificationApplicative& notifications = Notifications();
    TypeNotificationApplicativeCP cle;
    cle.GenreNotifApp = AGenreNotifApp;
    // Numbers are gathered first and deleted after the loop, so the index is not changed while it
    // is being walked.
    std::vector<uint32_t> expirees;
    for (const uint32_t numero : notifications.GetIndexGenreTitre().ChercherNumeros(cle, 1)) {
      const TypeNotificationApplicativeCP* notification = notifications.Contenu(numero);
      // The index selects by kind only and the date is tested here. The comparison is strict: a
      // notification expiring exactly at ADateTime is kept.
      if (notification != nullptr && notification->DateExpiration < ADateTime) expirees.push_back(numero);
    }
    // Returns before SupprimerTableau, so with nothing expired neither its right check nor its
    // array step runs.
    if (expirees.empty()) return IPtr<IResultat>();
    // Goes through the public method, so besides PeutSupprimerDeGenre the caller must also pass
    // PeutSupprimer for the numbers found. The transaction opened by this operation encloses all
    // the deletions.
    return SupprimerTableau(expirees, OOT_AnnulerSiErreur);
  });
}

IPtr<IResultat> TServiceNotificationApplicative::SupprimerTableauCible(std::span<const uint32_t> ATableauNotifApp,
                                                                       TypeOptionOperationTableau AOption) {
  return Operation<&IServiceNotificationApplicative::SupprimerTableauCible>({},
                   [&] { return SupprimerCibles(ATableauNotifApp, AOption); });
}

IPtr<IResultat> TServiceNotificationApplicative::SupprimerCibles(std::span<const uint32_t> ANumeros,
                                                                 TypeOptionOperationTableau AOption) {
  // Only the numbers that name a target are announced: a copy cannot name
  // the others, and its serializer refusing one would stop the
  // announcement, and the call, for every target.
  std::vector<uint32_t> existantes;
  // The filter serves the announcement alone. Given 5, 0 and 8, where 8 names no target, only 5 is
  // announced, but all three numbers are still handed to the deletion, where
  // VerifierArticleSupprimable deals with the unknown ones.
  for (const uint32_t numero : ANumeros)
    if (numero != 0 && Cibles().Contenu(numero) != nullptr) existantes.push_back(numero);
  // One announcement carries the whole list, and an empty list sends none. It leaves before the
  // deletion starts, while the targets can still be read.
  if (!existantes.empty()) NotifieurNotificationApplicative(*GetBaseUTI())->SurSuppressionTableauCibles(existantes);
  return ServiceNotificationApplicativeTableau(*this, ANumeros, AOption, &Cibles(), [&](uint32_t ANumero) {
    VerifierArticleSupprimable(Cibles(), ANumero);
    Cibles().SupprimerArticle(ANumero);
  });
}

IPtr<IResultat> TServiceNotificationApplicative::SupprimerTableauContexte(std::span<const uint32_t> ATableauNotifApp,
                                                                          TypeOptionOperationTableau AOption) {
  return Operation<&IServiceNotificationApplicative::SupprimerTableauContexte>({},
                   [&] { return SupprimerContextes(ATableauNotifApp, AOption); });
}

// Serves both SupprimerTableauContexte and SupprimerNotification, and announces nothing itself.
// When a whole notification goes, SurSuppressionNotification has already been sent by the time
// this runs.
IPtr<IResultat> TServiceNotificationApplicative::SupprimerContextes(std::span<const uint32_t> ANumeros,
                                                                    TypeOptionOperationTableau AOption) {
  return ServiceNotificationApplicativeTableau(*this, ANumeros, AOption, &Contextes(), [&](uint32_t ANumero) {
    VerifierArticleSupprimable(Contextes(), ANumero);
    Contextes().SupprimerArticle(ANumero);
  });
}

}  // namespace ql
