/*
 * Runs a daily pass over the accounts of a user base and leaves notifications about passwords and
 * temporary PIN codes. Creer builds the notifier and hands it to the base; the base constructor
 * creates the task, which calls Analyser each time it falls due. Analyser reads the policy and the
 * clock once at the start, walks the users, then makes its monthly checks with the
 * super-administrators gathered on the way. Those checks do not write a notification themselves:
 * they start an emitter through Remplacer, and its advice comes back through CreerConseil. The
 * free functions hold the date and policy rules and touch no state.
 */
#include "controller/messagerie/notifications/NotifieurAnalyseSecurite.h"

#include <cmath>
#include <memory>
#include <random>
#include <utility>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/notifications/I_ServicesNotificationsApplicatives.h"
#include "controller/messagerie/notifications/SessionNotificationsControleur.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

// A TDateTime counts in days, so one minute is 1/1440.
constexpr TDateTime kMinute = 1.0 / 1440;
constexpr int32_t kMinutesDebutAnalyse = 300;  // 05:00
constexpr int32_t kMinutesTirage = 120;        // up to 06:59
constexpr uint16_t kJeudi = 5;                 // 1 Sunday ... 7 Saturday

// The minutes after 05:00, drawn from a generator seeded afresh.
int32_t MinutesAnalyseAuHasard() {
  std::mt19937 generateur(std::random_device{}());
  // Both bounds of this distribution are inclusive, hence the - 1: the draw gives 0 to 119, and
  // 300 + 119 = 419 minutes is 06:59.
  return std::uniform_int_distribution<int32_t>(0, kMinutesTirage - 1)(generateur);
}

// Any seven consecutive days hold exactly one Thursday, so a range such as 8 to 14 picks one day a
// month without further counting.
bool EstJeudiEntre(TDateTime AMaintenant, uint16_t APremier, uint16_t ADernier) {
  const TDateHeureDecomposee date = DecomposerDateHeure(AMaintenant);
  return date.JourSemaine == kJeudi && date.Jour >= APremier && date.Jour <= ADernier;
}

}  // namespace

// The day count is compared with exact values, so each early warning belongs to a single daily
// run. The early warnings go out under every mode but PCMPP_Aucune; from day 0 on,
// PCMPP_SignalerSeulement alone still produces a text.
std::optional<TypeNotificationExpirationMotDePasse> NotificationExpirationMotDePasse(
    TypePolitiqueChangementMotDePassePerime AMode, int32_t AJoursDepassement, TDateTime AMaintenant) {
  if (AMode == PCMPP_Aucune) return std::nullopt;
  switch (AJoursDepassement) {
    case -10:
      // Four days of life end this notice at day -6, before the five-day warning appears; that one
      // in turn ends at day -3, before the two-day warning. A user therefore does not see two
      // different countdowns at once.
      return TypeNotificationExpirationMotDePasse{Format(NotifieurAnalyseSecurite_RS_ExpireDans_D, 10), AMaintenant + 4};
    case -5:
      return TypeNotificationExpirationMotDePasse{Format(NotifieurAnalyseSecurite_RS_ExpireDans_D, 5), AMaintenant + 2};
    case -2:
    case -1:
      // The count is negative before the expiry, so the sign is turned for the text: -2 reads as 2
      // days. Expiring at midnight clears the notice before the next morning's run writes the new
      // count.
      return TypeNotificationExpirationMotDePasse{Format(NotifieurAnalyseSecurite_RS_ExpireDans_D, -AJoursDepassement),
                                                  MinuitSuivant(AMaintenant)};
    default:
      break;
  }
  // Day counts such as -7 or -3, which match no case above, end here with no notification.
  if (AMode != PCMPP_SignalerSeulement || AJoursDepassement < 0) return std::nullopt;
  if (AJoursDepassement == 0)
    return TypeNotificationExpirationMotDePasse{ChargerChaineRessource(NotifieurAnalyseSecurite_RS_ExpireAujourdhui),
                                                MinuitSuivant(AMaintenant)};
  return TypeNotificationExpirationMotDePasse{Format(NotifieurAnalyseSecurite_RS_ExpireDepuis_D, AJoursDepassement),
                                              MinuitSuivant(AMaintenant)};
}

// Strictly after AMaintenant: 45000.25 gives 45001, and 45000.0, itself a midnight, also gives
// 45001.
TDateTime MinuitSuivant(TDateTime AMaintenant) { return std::floor(AMaintenant) + 1; }

bool EstJourVerificationSuperAdministrateurs(TDateTime AMaintenant) { return EstJeudiEntre(AMaintenant, 1, 7); }

bool EstJourVerificationPolitiqueMotDePasse(TDateTime AMaintenant) { return EstJeudiEntre(AMaintenant, 8, 14); }

bool PolitiqueMotDePasseSuffisante(const TypePolitiqueSecurite& APolitique) {
  // Both conditions must hold. A base without an administrative policy is judged here on the
  // values of a default-built one, as PolitiqueAdministratifs returns that.
  return TailleMotDePasseRecommandee(APolitique.TailleMinMotDePasse) &&
         OptionsMotDePasseRecommandees(APolitique.OptionsGenerationMotDePasse);
}

TDateTime DateReferenceAnalyseSecurite(TDateTime AMaintenant, int32_t AMinutes) {
  // With AMinutes = 90, 300 + 90 = 390 minutes, which is 06:30 today.
  const TDateTime reference = std::floor(AMaintenant) + (kMinutesDebutAnalyse + AMinutes) * kMinute;
  // An equal time also moves to tomorrow, so the first run is always ahead of the moment the task
  // is created.
  return reference > AMaintenant ? reference : reference + 1;
}

// ---- TTacheRechercheMDPPerime ----

TTacheRechercheMDPPerime::TTacheRechercheMDPPerime(TNotifieurAnalyseSecuriteBase_& ANotifieur,
                                                   std::function<TDateTime()> AHorloge)
    : TTachePlanifiee(false, dsiBouclePrincApp, std::move(AHorloge), false), FNotifieur(ANotifieur) {
  SetPeriode(1);
  // The minutes are drawn once per task, here, so the time of day is chosen again when the
  // notifier is next created, not at each run.
  SetDateReference(DateReferenceAnalyseSecurite(Maintenant(), MinutesAnalyseAuHasard()));
  SetActif(true);
}

void TTacheRechercheMDPPerime::ExecuterTache() { FNotifieur.Analyser(); }

// ---- TNotifieurAnalyseSecuriteBase_ ----

TNotifieurAnalyseSecuriteBase_::TNotifieurAnalyseSecuriteBase_(std::function<TDateTime()> AHorloge)
    : TObjetInterfacable(false), FHorloge(std::move(AHorloge)) {
  // The derived notifier, which implements Analyser, is not built yet at this point. The task just
  // stores the reference, and its date reference lies in the future. It receives its own copy of
  // the clock, so both read the same source of time.
  FTache.reset(Nouveau<TTacheRechercheMDPPerime>(*this, FHorloge));
}

TNotifieurAnalyseSecuriteBase_::~TNotifieurAnalyseSecuriteBase_() = default;

TDateTime TNotifieurAnalyseSecuriteBase_::Maintenant() const {
  // Calling an empty std::function throws, so the test has to come first.
  return FHorloge ? FHorloge() : HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false);
}

// ---- TNotifieurAnalyseSecuriteBaseUTI ----

TNotifieurAnalyseSecuriteBaseUTI* TNotifieurAnalyseSecuriteBaseUTI::Creer(TBaseXiUTI& ABase,
                                                                         TypeDemandesConseils ADemandes,
                                                                         std::function<TDateTime()> AHorloge) {
  // The local holder keeps ownership during the registration, so an exception there frees the
  // notifier instead of leaking it.
  TObjetPossede<TNotifieurAnalyseSecuriteBaseUTI> notifieur(
      Nouveau<TNotifieurAnalyseSecuriteBaseUTI>(ABase, std::move(ADemandes), std::move(AHorloge)));
  ABase.EnregistrerObjet<TNotifieurAnalyseSecuriteBaseUTI>(notifieur.get(), true);
  return notifieur.release();  // the base's objects own it now
}

TNotifieurAnalyseSecuriteBaseUTI* TNotifieurAnalyseSecuriteBaseUTI::De(const TBaseXi& ABase) {
  return ABase.GetObjetsParClasse().Get<TNotifieurAnalyseSecuriteBaseUTI>(true);
}

TNotifieurAnalyseSecuriteBaseUTI::TNotifieurAnalyseSecuriteBaseUTI(TBaseXiUTI& ABase,
                                                                   TypeDemandesConseils ADemandes,
                                                                   std::function<TDateTime()> AHorloge)
    : TNotifieurAnalyseSecuriteBase_(std::move(AHorloge)), FBase(ABase), FDemandes(std::move(ADemandes)) {}

TNotifieurAnalyseSecuriteBaseUTI::~TNotifieurAnalyseSecuriteBaseUTI() {
  // The emitters were created with a reference to this notifier, so they are stopped before it
  // goes. A null replacement stops and drops the old emitter and sends no request.
  Remplacer(FEmetteurSuperAdministrateur, nullptr);
  Remplacer(FEmetteurComplexiteMdp, nullptr);
}

IPtr<IInformationApplication> TNotifieurAnalyseSecuriteBaseUTI::Information() const {
  return FBase.GetDictionnaireExtensions().Get<IInformationApplication>(true);
}

void TNotifieurAnalyseSecuriteBaseUTI::Remplacer(IPtr<TEmetteurNotification>& AEmetteur,
                                                 IPtr<TEmetteurNotification> ANouveau) {
  // The old emitter is stopped before its reference is dropped, since another holder could keep it
  // alive. The new one is stored before it asks, so the member already designates it while
  // Demander runs. Without an identifier source, the request goes out with an empty identifier.
  if (AEmetteur) AEmetteur->Arreter();
  AEmetteur = std::move(ANouveau);
  if (AEmetteur)
    AEmetteur->Demander(FDemandes.Fabrique, FDemandes.IdentifiantClient ? FDemandes.IdentifiantClient() : String());
}

void TNotifieurAnalyseSecuriteBaseUTI::SurSuperAdministrateursInsuffisants(int32_t ANombre,
                                                                          const std::vector<uint32_t>& ACibles) {
  // The namespace must be written out: inside this class, a plain Creer would find the static
  // member that builds the notifier.
  Remplacer(FEmetteurSuperAdministrateur,
            ql::Creer<TEmetteurNotificationSuperAdministrateur>(*this, ACibles, ANombre));
}

void TNotifieurAnalyseSecuriteBaseUTI::SurPolitiqueMotDePasseInsuffisante(const std::vector<uint32_t>& ACibles) {
  const IPtr<IInformationApplication> information = Information();
  // Without application information there is no country to read, and FRANCE stands in.
  Remplacer(FEmetteurComplexiteMdp, ql::Creer<TEmetteurNotificationComplexiteMdp>(
                                        *this, ACibles, information ? information->Pays() : FRANCE));
}

void TNotifieurAnalyseSecuriteBaseUTI::CreerConseil(const String& ATitre, const String& ATexte,
                                                    const std::vector<uint32_t>& ACibles) {
  // An emitter calls this outside Analyser, whose session may be long gone, so the right is made
  // current again for the length of this call.
  const TSessionNotificationsControleur session(FBase);
  CreerNotification(ATitre, ATexte, Maintenant() + kJoursExpirationConseil, ACibles);
}

TypePolitiqueSecurite TNotifieurAnalyseSecuriteBaseUTI::PolitiqueAdministratifs() const {
  const TXiPolitiqueSecurite* politiques = FBase.GetTable<TXiPolitiqueSecurite>();
  // A missing table and a missing administrative policy give the same result, a default-built
  // policy, so callers have no null case to handle.
  if (politiques == nullptr || !politiques->ExistePolitique(GIAU_Administratif)) return TypePolitiqueSecurite{};
  return politiques->GetPolitiqueParGenre(GIAU_Administratif);
}

// The caller must already have made the controller's session current, as Analyser and CreerConseil
// do. Title and text are enciphered here, so both callers pass plain text.
void TNotifieurAnalyseSecuriteBaseUTI::CreerNotification(const String& ATitre, const String& ATexte,
                                                         TDateTime AExpiration, std::span<const uint32_t> ACibles) {
  IFournisseurChiffreurs& fournisseur = FBase.GetFournisseurChiffreurs();
  uint32_t numero = 0;
  // The last argument is a variable the service's signature asks for; its value is not used
  // afterwards.
  GetServiceNotificationApplicative(FBase)->Creer(GNotifApp_ConseilSecurite, ChiffrerChaine(ATitre, fournisseur),
                                                  ChiffrerChaine(ATexte, fournisseur), AExpiration, ACibles,
                                                  TypeTableauContexteNotifApp{}, numero);
}

void TNotifieurAnalyseSecuriteBaseUTI::Analyser() {
  // One reading of the clock serves the whole pass, so a run that lasts does not judge two users
  // by different days.
  const TDateTime maintenant = Maintenant();
  const TypePolitiqueSecurite politique = PolitiqueAdministratifs();
  const TypePolitiqueChangementMotDePassePerime mode = politique.PolitiqueChangementMotDePassePerime;
  const int32_t dureeMaximum = mode != PCMPP_Aucune ? politique.DureeMaximumMotDePasse : 0;
  // Declared before the loop and kept to the end of the method, because each CreerNotification
  // below needs this right.
  const TSessionNotificationsControleur session(FBase);
  const TXiUtilisateur& utilisateurs = *FBase.GetTable<TXiUtilisateur>();
  std::vector<uint32_t> superAdministrateurs;
  bool avecSPRHistorique = false;
  for (const uint32_t numero : utilisateurs.GetNumerosArticles()) {
    const TypeUtilisateur* utilisateur = utilisateurs.Contenu(numero);
    // A number can be listed without a readable record behind it; such a user is passed over.
    if (utilisateur == nullptr) continue;
    if (utilisateur->FonctionsUtilisateur.Contient(FU_SuperAdministrateur)) superAdministrateurs.push_back(numero);
    // Noted separately from the list, because the count further down leaves this user out while
    // the list of targets does not.
    if (utilisateur->FonctionsUtilisateur.Contient(FU_SPRHistorique)) avecSPRHistorique = true;
    const TypeSecretAuthentification& secret = utilisateur->SecretAuthentification;
    // Passwords that are not personalised ones are left out, as is everyone when the mode is
    // PCMPP_Aucune; the zero duration set above is then never used.
    if (mode != PCMPP_Aucune && secret.EstUnMotDePassePersonnalise()) {
      // Whole days elapsed, fraction dropped: 85.7 days give 85, and with a maximum of 90 the
      // difference is -5, which selects the five-day warning.
      const auto jours = static_cast<int32_t>(std::trunc(std::abs(maintenant - secret.DateModif_)));
      if (const auto notification = NotificationExpirationMotDePasse(mode, jours - dureeMaximum, maintenant))
        CreerNotification(ChargerChaineRessource(NotifieurAnalyseSecurite_RS_TitreExpiration), notification->Texte,
                          notification->Expiration, std::span<const uint32_t>(&numero, 1));
    }
    const TypeGestionDoubleAuthentification& doubleAuthentification = utilisateur->GestionDoubleAuthentification;
    // Valid until midnight and written again at the next run, so the reminder disappears by itself
    // within a day once the code is no longer temporary.
    if (doubleAuthentification.Temporaire_ && doubleAuthentification.Mode == MGDA_SaisieCodePIN)
      CreerNotification(ChargerChaineRessource(NotifieurAnalyseSecurite_RS_TitreCodePINTemporaire),
                        ChargerChaineRessource(NotifieurAnalyseSecurite_RS_CodePINTemporaire),
                        MinuitSuivant(maintenant), std::span<const uint32_t>(&numero, 1));
  }
  if (EstJourVerificationSuperAdministrateurs(maintenant)) {
    // With three super-administrators including the historical one, the count is 2 and nothing is
    // reported; with two, it is 1 and the finding goes out.
    const auto nombre = static_cast<int32_t>(superAdministrateurs.size()) - (avecSPRHistorique ? 1 : 0);
    if (nombre <= 1) SurSuperAdministrateursInsuffisants(nombre, superAdministrateurs);
  }
  // The date test comes first, so the policy is read again on that one day alone. The ranges 1 to
  // 7 and 8 to 14 do not meet, so a single run never makes both checks.
  if (EstJourVerificationPolitiqueMotDePasse(maintenant) && !PolitiqueMotDePasseSuffisante(PolitiqueAdministratifs()))
    SurPolitiqueMotDePasseInsuffisante(superAdministrateurs);
}

}  // namespace ql
