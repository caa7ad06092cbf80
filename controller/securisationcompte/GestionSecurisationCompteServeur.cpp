/*
 * Runs the server side of securing an account, at login and from the preferences: it works out
 * from the policy, the user's mode and the device what the client must ask, checks the answers,
 * then records them and mails a summary. ConstruireInfosIHM keeps the requested actions in
 * FActionsDemandees, ControlerSecurisation holds the answers to them, and Appliquer runs that
 * check itself until FValide is set. Wrong PINs and reset codes are counted across calls, in the
 * user base's lock-out or in this object. Storage goes through FParametres.Modificateur, and
 * TerminerConnexion hands over the reconnection token at the end.
 */
#include "controller/securisationcompte/GestionSecurisationCompteServeur.h"

#include <cmath>
#include <utility>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/securisationcompte/VerrouillageCodePIN.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/GUID.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/Horodatage.h"
#include "security/motsdepasse/UtilitaireMotDePasse.h"
#include "security/securisationcompte/SignatureDefiEmploye.h"

namespace ql {

namespace {

// The clear text of an obfuscated value, empty for a value never set; the
// caller wipes it.
String ClairSecurisationCompte(const TypeValeurOffusquee& AValeur) {
  return AValeur.EstDefinie() ? AValeur.GetValeur() : String();
}

// Wipes the temporary clear text before returning, so that a mere test for emptiness leaves no
// readable copy in this buffer. A value never set counts as empty.
bool EstVideSecurisationCompte(const TypeValeurOffusquee& AValeur) {
  String clair = ClairSecurisationCompte(AValeur);
  const bool vide = clair.empty();
  EffacerTamponSecret(clair.data(), clair.size() * sizeof(char16_t));
  return vide;
}

// A line of a security mail: CR LF, two spaces, the line.
void AjouterLigneCourriel(String& ACorps, const String& ALigne) {
  ACorps += u"\r\n  ";
  ACorps += ALigne;
}

// Counts the modes the policy allows, MGDA_PasEncoreChoisi included. {MGDA_PasEncoreChoisi,
// MGDA_SaisieCodePIN} gives 2 and {MGDA_SaisieCodePIN} gives 1; below 2, ConstruireInfosIHM has
// nothing to let the user choose between.
uint32_t NombreModesSecurisationCompte(TypeModesGestionDoubleAuthentification AModes) {
  uint32_t nombre = 0;
  for (const auto mode : {MGDA_PasEncoreChoisi, MGDA_Inactive, MGDA_NotificationSeulement, MGDA_SaisieCodePIN})
    if (AModes.Contient(mode)) ++nombre;
  return nombre;
}

// Counts a wrong ACode: per user through the base's lock-out when there is
// one, else in AEchecsConnexion, this login's own count. True at the third in
// a row: the series ends there, and with the lock-out the user is locked out
// of ACode.
bool TroisiemeEchec(TVerrouillageCodePIN* AVerrouillage, StringView ACleUtilisateur, TypeCodeVerrouille ACode,
                    uint32_t& AEchecsConnexion) {
  if (AVerrouillage == nullptr) {
    // With a threshold of 3, the counts 1 and 2 return false; the third failure resets the count
    // to 0 and returns true, so the next mail needs three more failures.
    if (++AEchecsConnexion < kNombreEchecsAvantCourrielSecurisation) return false;
    AEchecsConnexion = 0;
    return true;
  }
  // The lock is set before true is returned, so it already holds when the caller sends its mail.
  if (AVerrouillage->CompterEchec(ACleUtilisateur, ACode) < kNombreEchecsAvantCourrielSecurisation) return false;
  AVerrouillage->Verrouiller(ACleUtilisateur, ACode);
  return true;
}

}  // namespace

TGestionSecurisationCompteServeur::TGestionSecurisationCompteServeur(TParametresGestionSecurisationCompte AParametres)
    : TImplemente(true), FParametres(std::move(AParametres)) {
  // The working token starts as a duplicate of the parameter. ConstruireInfosIHM may then replace
  // it and EffacerJetonReconnexion may empty it, while the parameter keeps its value.
  FJetonReconnexion = FParametres.JetonReconnexion.Dupliquer();
}

// ---- Helpers of the subclass ----

TBaseXiUTI& TGestionSecurisationCompteServeur::GetBaseUtilisateurs() {
  // A missing manager and a manager without a base end in the same exception, so callers use the
  // returned reference without testing it.
  TBaseXiUTI* base = FParametres.GestionBaseUtilisateurs ? FParametres.GestionBaseUtilisateurs->GetBase() : nullptr;
  if (base == nullptr)
    throw Exception(ChargerChaineRessource(GestionSecurisationCompteServeur_RS_AucuneBaseUtilisateurs));
  return *base;
}

// Looked up again at each call rather than kept in a field, so ControlerSecurisation judges by the
// policy in force at that moment, which may no longer be the one ConstruireInfosIHM used.
TypePolitiqueSecurite TGestionSecurisationCompteServeur::GetPolitique() {
  const auto* politiques = GetBaseUtilisateurs().GetTable<TXiPolitiqueSecurite>();
  // Without a policy for the kind, nothing is allowed and nothing required.
  if (!politiques->ExistePolitique(FParametres.GenreIndividu)) return TypePolitiqueSecurite{};
  return politiques->GetPolitiqueParGenre(FParametres.GenreIndividu);
}

TDateTime TGestionSecurisationCompteServeur::Maintenant() const {
  // The clock gives milliseconds and the result counts in days, which the password age below
  // relies on when it subtracts two dates.
  return HorodatageUtcMsEnDateTime(LireHorloge(FParametres.Horloge), false);
}

// The reasons are tried in order of precedence: initial password, change forced on this password,
// then age. ARaison is written only when the result is true; otherwise it keeps the caller's
// value.
bool TGestionSecurisationCompteServeur::PersonnalisationSelonSecret(const TypeSecretAuthentification& ASecret,
                                                                    TypeRaisonPersonnalisationMotDePasse& ARaison) {
  if (ASecret.EstUnMotDePasseInitial()) {
    ARaison = RPMDP_MdpInitial;
    return true;
  }
  if (ASecret.EstUnMotDePassePersoAChanger()) {
    ARaison = RPMDP_ForcerPersonnalisation;
    return true;
  }
  const TypePolitiqueSecurite politique = GetPolitique();
  if (politique.PolitiqueChangementMotDePassePerime == PCMPP_ForcerChangement) {
    // Only whole days count, and the limit itself is still accepted. With a maximum of 90, an age
    // of 90.9 days truncates to 90 and passes, while 91.0 days asks for a change.
    const double jours = std::trunc(Maintenant() - ASecret.DateModif_);
    if (jours > politique.DureeMaximumMotDePasse) {
      ARaison = RPMDP_Expiration;
      return true;
    }
  }
  return false;
}

// ---- Base answers of the subclass's operations ----

void TGestionSecurisationCompteServeur::ApresConstruireInfosIHM(TypeInfosIHMSecurisationCompte& /*AInfos*/) {}

TypesContexteBaseClient TGestionSecurisationCompteServeur::GetContextesBaseClient() {
  TypesContexteBaseClient contextes;
  // Only a token connection without a system identifier gets this context. A set that is not empty
  // is what makes ConstruireInfosIHM send the challenge.
  if (FParametres.Contexte == CSC_ConnexionViaToken && EstVideSecurisationCompte(FParametres.IdentifiantSysteme))
    contextes.Inclure(CBC_AuthentificationParTokenSAV);
  return contextes;
}

bool TGestionSecurisationCompteServeur::EstConsultationTemporaire() { return false; }

bool TGestionSecurisationCompteServeur::EstLoginModifiable() { return true; }

// ---- What the client is asked ----

TypeInfosIHMSecurisationCompte TGestionSecurisationCompteServeur::ConstruireInfosIHM(StringView AEmail) {
  // The answer is built in stages: password, device, mode, subclass hook, challenge, token. One
  // branch of the mode decision runs per call. A further call replaces the set of requested
  // actions and may renew the token, so answers must match the latest call.
  QL_VERIFIER_SEQUENCE(FSequence);
  const TypePolitiqueSecurite politique = GetPolitique();
  const TypeModesGestionDoubleAuthentification modes = politique.ModesDoubleAuthentification;
  const uint32_t nombreModes = NombreModesSecurisationCompte(modes);
  const TypeModeGestionDoubleAuthentification modeActuel = GetModeDoubleAuthentification();

  TypeInfosIHMSecurisationCompte resultat = TypeInfosIHMSecurisationCompte::Create(FParametres.IdentifiantSysteme);
  // A reference into resultat: what is set through infos below is part of the returned value
  // without a copy back.
  TypeInfosSecurisationCompte& infos = resultat.Infos;
  infos.FGenreSourceConnexion = FParametres.GenreSource;

  TypeRaisonPersonnalisationMotDePasse raison = RPMDP_MdpInitial;
  // Under delegated authentication the need for a new password is not even evaluated. The length
  // and generation options are filled in only when the change is asked for.
  if (FParametres.Contexte != CSC_DelegationAuthentification && PersonnalisationMotDePasseNecessaire(raison)) {
    infos.AjouterAction(AIHMSC_PersonnalisationMotDePasse);
    infos.AffecterRaisonPersoMDP(raison);
    resultat.TailleMinMotDePasse = politique.TailleMinMotDePasse;
    resultat.OptionsMotDePasse = politique.OptionsGenerationMotDePasse;
    infos.AffecterNom(GetNomUtilisateur());
    infos.AffecterLogin(GetLoginUtilisateur());
  }

  resultat.ModesPossibles = modes;
  // Three conditions must hold together: the policy allows the reset, mails can be sent, and there
  // is an address.
  infos.AffecterReInitCodePINPossible(politique.AutoriserReInitialisationCodePIN && FParametres.EnvoiCourrielPossible &&
                                      !AEmail.empty());

  TypeMotDePasseOffusque libelleConnu;
  const bool inconnue = SourceConnexionInconnue(libelleConnu);
  // The token matters only for an unknown device, and the emptiness test comes first so that no
  // lookup is made with an empty token. A known token then has the device treated like a
  // recognised one.
  const bool jetonConnu = inconnue && !EstVideSecurisationCompte(FJetonReconnexion) &&
                          JetonReconnexionConnu(FJetonReconnexion);

  if (!inconnue || jetonConnu) {
    // For a recognised device a mode that is still allowed is simply kept: neither a PIN nor a
    // device name is asked for.
    if (modes.Contient(modeActuel)) {
      infos.AffecterStrategieChoisie(modeActuel);
    } else {
      // The policy no longer allows the user's mode: another is imposed.
      infos.FChangementStrategieImpose = true;
      infos.FLibelleSaisi = libelleConnu.Dupliquer();
      // A single allowed mode is taken without a question, except the PIN mode, which needs a code
      // and so goes through the choice. {MGDA_Inactive} is selected at once, {MGDA_SaisieCodePIN}
      // asks. With no mode allowed the loop selects nothing, and ControlerSecurisation then
      // accepts no mode.
      if (nombreModes < 2) {
        for (const auto mode : {MGDA_Inactive, MGDA_NotificationSeulement, MGDA_SaisieCodePIN}) {
          if (!modes.Contient(mode)) continue;
          if (mode == MGDA_SaisieCodePIN)
            infos.AjouterAction(AIHMSC_ChoixStrategie);
          else
            infos.AffecterStrategieChoisie(mode);
        }
      } else {
        infos.AjouterAction(AIHMSC_ChoixStrategie);
      }
    }
  } else if (modes.Contient(modeActuel)) {
    // Unknown device, mode still allowed: notification asks for the device, the PIN mode for the
    // code and the device. The other modes add no action here.
    infos.AffecterStrategieChoisie(modeActuel);
    if (modeActuel == MGDA_NotificationSeulement) {
      infos.AjouterAction(AIHMSC_SaisieSourcePourNotifSeulement);
    } else if (modeActuel == MGDA_SaisieCodePIN) {
      infos.AjouterAction(AIHMSC_SaisieCodePINetSource);
      infos.AffecterEmail(AEmail);
    }
  } else if (modeActuel == MGDA_PasEncoreChoisi && FParametres.GestionBaseUtilisateurs &&
             FParametres.GestionBaseUtilisateurs->GetOptionCreation() && modes.Contient(MGDA_Inactive)) {
    // The user base makes the absence of securing the default choice.
    infos.AffecterStrategieChoisie(MGDA_Inactive);
    // Nobody is asked to name the device, so it is marked as not to be registered. Appliquer tests
    // the same creation option to choose the mail line for a default.
    infos.FAvecEnregistrementSource = false;
  } else if (nombreModes < 2) {
    // Reached for an unknown device when the user's mode is not allowed and no default applied.
    // The only allowed mode is imposed, but unlike for a recognised device, notification still
    // asks for the device.
    for (const auto mode : {MGDA_Inactive, MGDA_NotificationSeulement, MGDA_SaisieCodePIN}) {
      if (!modes.Contient(mode)) continue;
      if (mode == MGDA_Inactive) {
        infos.AffecterStrategieChoisie(MGDA_Inactive);
        infos.FAvecEnregistrementSource = false;
        infos.FChangementStrategieImpose = true;
      } else if (mode == MGDA_NotificationSeulement) {
        infos.AjouterAction(AIHMSC_SaisieSourcePourNotifSeulement);
        infos.AffecterStrategieChoisie(MGDA_NotificationSeulement);
        infos.FChangementStrategieImpose = true;
      } else {
        // A user who already has a PIN proves it; one without a PIN must go through the choice,
        // which is where a first code is set. The change is not marked as imposed in either case.
        infos.AjouterAction(CodePINRenseigne() ? AIHMSC_SaisieCodePINetSource : AIHMSC_ChoixStrategie);
      }
    }
  } else {
    infos.AjouterAction(AIHMSC_ChoixStrategie);
  }

  // The hook must run before the actions are copied: an action the subclass adds or removes is
  // then also what ControlerSecurisation expects. Copied earlier, the questions and the check
  // could differ.
  ApresConstruireInfosIHM(resultat);
  FActionsDemandees = infos.FActions;

  if (infos.AuMoinsUneActionEstNecessaire()) {
    const TypesContexteBaseClient contextes = GetContextesBaseClient();
    // The challenge is sent only if the client has something to ask and a context applies. Defi()
    // keeps the bytes, so the signature can be checked against them later.
    if (!contextes.EstVide()) {
      resultat.ContextesBaseClient = contextes;
      resultat.DefiPosteEmploye = Defi();
    }
  }
  if (infos.ActionAFaire(AIHMSC_SaisieCodePINetSource) || infos.ActionAFaire(AIHMSC_SaisieSourcePourNotifSeulement) ||
      jetonConnu) {
    // A new token is made when the user must answer for the device, and also when the old token
    // was just recognised, so a recognised token is replaced at each use. It stays in this object
    // until TerminerConnexion.
    FJetonReconnexion = TypeMotDePasseOffusque(CreerGUID().EnTexte());
    infos.AffecterJetonReconnexionDoubleAuth(FJetonReconnexion);
  }
  return resultat;
}

// ---- Checking the answers ----

void TGestionSecurisationCompteServeur::LeverEchecVerifications() {
  // Every refused answer gets the same text, so the client does not learn which check failed.
  throw Exception(ChargerChaineRessource(GestionSecurisationCompteServeur_RS_VerificationsEchouees));
}

// Throws at the first check that fails and returns only if all pass. It confirms that the reasons
// for asking still hold, holds the mode to the current policy, matches the answers to the
// requested actions, and looks at the codes last.
void TGestionSecurisationCompteServeur::ControlerSecurisation(const TypeInfosSecurisationCompte& AInfos) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto demande = [this](TypeActionIHMSecurisationCompte AAction) { return FActionsDemandees.Contient(AAction); };

  // These questions are asked for an unknown device, so one that is known by now no longer fits
  // them and raises error 100. An imposed change is exempt because ConstruireInfosIHM may ask a
  // recognised device for a choice too.
  if (!AInfos.FChangementStrategieImpose &&
      (demande(AIHMSC_ChoixStrategie) || demande(AIHMSC_SaisieCodePINetSource) ||
       demande(AIHMSC_ReinitCodePINetSource) || demande(AIHMSC_SaisieSourcePourNotifSeulement))) {
    TypeMotDePasseOffusque libelle;
    if (!SourceConnexionInconnue(libelle))
      throw Exception(Format(GestionSecurisationCompteServeur_RS_ErreurInattendue_D, 100));
  }
  // The need is evaluated afresh: if the password no longer has to be changed, the answer belongs
  // to an outdated question and raises error 101.
  if (demande(AIHMSC_PersonnalisationMotDePasse)) {
    TypeRaisonPersonnalisationMotDePasse raison = RPMDP_MdpInitial;
    if (!PersonnalisationMotDePasseNecessaire(raison))
      throw Exception(Format(GestionSecurisationCompteServeur_RS_ErreurInattendue_D, 101));
  }
  // Applies even when nothing was asked, since a mode selected without a question also comes back
  // in the answers.
  if (!GetPolitique().ModesDoubleAuthentification.Contient(AInfos.FModeChoisi)) LeverEchecVerifications();

  if (demande(AIHMSC_ChoixStrategie)) {
    // A chosen mode must bring its companion action: the device for notification, a new code with
    // the device for the PIN mode. MGDA_Inactive needs none.
    if (AInfos.FModeChoisi == MGDA_PasEncoreChoisi) LeverEchecVerifications();
    if (AInfos.FModeChoisi == MGDA_NotificationSeulement &&
        !AInfos.ActionAFaire(AIHMSC_SaisieSourcePourNotifSeulement))
      LeverEchecVerifications();
    if (AInfos.FModeChoisi == MGDA_SaisieCodePIN && !AInfos.ActionAFaire(AIHMSC_ChoixCodePINetSource))
      LeverEchecVerifications();
  } else {
    // A requested PIN may be answered in two ways, by the PIN itself or by a reset code.
    if (demande(AIHMSC_SaisieCodePINetSource) && !AInfos.ActionAFaire(AIHMSC_SaisieCodePINetSource) &&
        !AInfos.ActionAFaire(AIHMSC_ReinitCodePINetSource))
      LeverEchecVerifications();
    if (demande(AIHMSC_SaisieSourcePourNotifSeulement) && !AInfos.ActionAFaire(AIHMSC_SaisieSourcePourNotifSeulement))
      LeverEchecVerifications();
  }
  // Trying the PIN has effects, since a wrong one may be counted, lock the user out and send a
  // mail. It is therefore tried only if the answers contain one, and after the checks on their
  // form.
  if (AInfos.ActionAFaire(AIHMSC_SaisieCodePINetSource) && !VerifierCodePINSaisi(AInfos.FCodePIN))
    LeverEchecVerifications();
  // Only a reset code whose check has come back successful counts.
  if (AInfos.ActionAFaire(AIHMSC_ReinitCodePINetSource) &&
      !(FResultatVerifCodeReinitRecu && FResultatVerifCodeReinit))
    LeverEchecVerifications();
}

// ---- Recording the answers and mailing their summary ----

String TGestionSecurisationCompteServeur::Entete(bool APolitiqueModifiee) const {
  // Date and time come from a single reading of the clock, so a mail written around midnight
  // cannot combine the date of one day with the time of the next.
  const TDateTime maintenant = Maintenant();
  const String date = FormatDateTime(u"ddddd", maintenant);
  // The short time of the French conventions.
  const String heure = FormatDateTime(u"hh:nn", maintenant);
  return APolitiqueModifiee ? Format(GestionSecurisationCompteServeur_RS_EntetePolitiqueModifiee_SS, date, heure)
                            : Format(GestionSecurisationCompteServeur_RS_EnteteOperations_SS, date, heure);
}

String TGestionSecurisationCompteServeur::TexteCourriel(const String& ACorps, bool AAvecConseil) {
  String message = ACorps;
  if (AAvecConseil) {
    message += u"\r\n\r\n";
    message += ChargerChaineRessource(GestionSecurisationCompteServeur_RS_Conseil);
  }
  return message;
}

void TGestionSecurisationCompteServeur::EnvoyerCourriel(const String& ASujet, const String& ACorps, bool AAvecConseil,
                                                        bool AAnalyseSecurite) {
  // An empty body means there is nothing to report. Without this test the advice could be mailed
  // on its own.
  if (ACorps.empty()) return;
  FParametres.Modificateur->CreerNotificationApplicative(ASujet, TexteCourriel(ACorps, AAvecConseil), AAnalyseSecurite);
}

namespace {

// The outcome of a change told to the caller's callback (nil: nobody); on
// success the change's security mail is created first.
class TCallbackCourrielApresSucces : public TImplemente<TObjetInterfacable, ICallbackStatutOperation> {
 public:
  TCallbackCourrielApresSucces(IPtr<ICallbackStatutOperation> ASuite,
                               IPtr<IModificationSecurisationCompteServeurBase> AModificateur, String ASujet,
                               String AMessage)
      : TImplemente(true),
        FSuite(std::move(ASuite)),
        FModificateur(std::move(AModificateur)),
        FSujet(std::move(ASujet)),
        FMessage(std::move(AMessage)) {}

  void SignalerSucces() override {
    // Once: a second report of success mails nothing more.
    if (const IPtr<IModificationSecurisationCompteServeurBase> modificateur = std::exchange(FModificateur, nullptr))
      modificateur->CreerNotificationApplicative(FSujet, FMessage, false);
    // Only the mail is limited to one; each report of success is passed on.
    if (FSuite) FSuite->SignalerSucces();
  }
  void SignalerEchec(const String& AMessage) override {
    // Dropping the modifier cancels the mail, so a success reported after a failure would not send
    // it.
    FModificateur = nullptr;
    if (FSuite) FSuite->SignalerEchec(AMessage);
  }
  void SignalerEchecCode(int32_t ACode, const String& AMessage) override {
    FModificateur = nullptr;
    if (FSuite) FSuite->SignalerEchecCode(ACode, AMessage);
  }

 private:
  IPtr<ICallbackStatutOperation> FSuite;
  // Doubles as the mark that the mail is still due: it is null once the mail has been created or
  // given up.
  IPtr<IModificationSecurisationCompteServeurBase> FModificateur;
  String FSujet;
  String FMessage;
};

}  // namespace

IPtr<ICallbackStatutOperation> TGestionSecurisationCompteServeur::CourrielApresSucces(
    const IPtr<ICallbackStatutOperation>& ACallback, const String& ASujet, const String& ACorps,
    bool AAvecConseil) const {
  // Without a body the caller's callback comes back unchanged, possibly null. With one it is
  // wrapped even when null, because the mail must go out although nobody waits for the outcome.
  if (ACorps.empty()) return ACallback;
  return Creer<TCallbackCourrielApresSucces>(ACallback, FParametres.Modificateur, ASujet,
                                             TexteCourriel(ACorps, AAvecConseil));
}

String TGestionSecurisationCompteServeur::LigneAppareil(const TypeInfosSecurisationCompte& AInfos) const {
  const String genre = LibelleGenreSourceConnexion(AInfos.FGenreSourceConnexion);
  // A registered device appears under the label entered for it, another under its system label.
  if (AInfos.FAvecEnregistrementSource) {
    return Format(GestionSecurisationCompteServeur_RS_LigneAppareilEnregistre_SS, genre,
                  ClairSecurisationCompte(AInfos.FLibelleSaisi));
  }
  const String systeme = ClairSecurisationCompte(AInfos.FLibelleSysteme);
  return Format(GestionSecurisationCompteServeur_RS_LigneAppareilNonEnregistre_SS, genre, systeme);
}

void TGestionSecurisationCompteServeur::AppliquerSecurisation(const IPtr<ICallbackStatutOperation>& ACallback,
                                                              const TypeInfosSecurisationCompte& AInfos) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Appliquer(ACallback, AInfos, true);
}

void TGestionSecurisationCompteServeur::AppliquerSecurisationSansNotification(
    const IPtr<ICallbackStatutOperation>& ACallback, const TypeInfosSecurisationCompte& AInfos) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Appliquer(ACallback, AInfos, false);
}

void TGestionSecurisationCompteServeur::Appliquer(const IPtr<ICallbackStatutOperation>& ACallback,
                                                  const TypeInfosSecurisationCompte& AInfos, bool ANotifier) {
  // A connection's answers name the device; the preferences' never do.
  if (ANotifier && EstVideSecurisationCompte(AInfos.FIdentifiantSysteme))
    throw Exception(ChargerChaineRessource(GestionSecurisationCompteServeur_RS_IdentifiantSystemeVide));
  // While FValide is false the check runs here, before anything is recorded, so its exception
  // leaves the user's choice as it was. A caller need not run ControlerSecurisation first.
  if (!FValide) ControlerSecurisation(AInfos);

  const bool impose = AInfos.FChangementStrategieImpose;
  String sujet = Format(GestionSecurisationCompteServeur_RS_SujetOperations_S, FParametres.LibelleCompte);
  String lignes;

  // Read before recording, because the comparison with the new mode below tells a change from a
  // confirmation.
  const TypeModeGestionDoubleAuthentification avant = GetModeDoubleAuthentification();
  // The copy gains the choice action so that a first mode is recorded as a choice even when it was
  // settled without a question. AInfos stays as received and decides the mail's lines.
  TypeInfosSecurisationCompte enregistre = AInfos;
  if (avant == MGDA_PasEncoreChoisi && !enregistre.ActionAFaire(AIHMSC_ChoixStrategie))
    enregistre.AjouterAction(AIHMSC_ChoixStrategie);

  const TypeModeGestionDoubleAuthentification mode = AInfos.FModeChoisi;
  bool appareilNonEnregistre = false;
  if (ANotifier) {
    if (AInfos.ActionAFaire(AIHMSC_PersonnalisationMotDePasse))
      AjouterLigneCourriel(lignes, ChargerChaineRessource(GestionSecurisationCompteServeur_RS_LignePersonnalisation));
    // With an unchanged mode, the device is reported only if the user had to answer for it, and
    // the mail then takes the device subject instead of the general one.
    if (avant == mode) {
      const bool reinit = AInfos.ActionAFaire(AIHMSC_ReinitCodePINetSource);
      if (AInfos.ActionAFaire(AIHMSC_SaisieCodePINetSource) || reinit ||
          AInfos.ActionAFaire(AIHMSC_SaisieSourcePourNotifSeulement)) {
        sujet = Format(GestionSecurisationCompteServeur_RS_SujetAppareilNonEnregistre_S, FParametres.LibelleCompte);
        if (reinit)
          AjouterLigneCourriel(lignes, ChargerChaineRessource(GestionSecurisationCompteServeur_RS_LigneReinitCodePIN));
        AjouterLigneCourriel(lignes, LigneAppareil(AInfos));
        // Set nowhere else, so the analysis further down runs neither after a change of mode nor
        // for the preferences.
        appareilNonEnregistre = true;
      }
    } else {
      if (mode == MGDA_NotificationSeulement) {
        AjouterLigneCourriel(lignes,
                             ChargerChaineRessource(GestionSecurisationCompteServeur_RS_LigneModeNotification));
      } else if (mode == MGDA_SaisieCodePIN) {
        AjouterLigneCourriel(lignes, ChargerChaineRessource(GestionSecurisationCompteServeur_RS_LigneModeCodePIN));
      } else if (mode == MGDA_Inactive) {
        const TypeModesGestionDoubleAuthentification modes = GetPolitique().ModesDoubleAuthentification;
        // If the policy allows MGDA_Inactive and nothing else, no line is written. With
        // {MGDA_Inactive, MGDA_NotificationSeulement} the inactive mode is reported.
        if (!(modes == TypeModesGestionDoubleAuthentification{MGDA_Inactive})) {
          const bool parDefaut = avant == MGDA_PasEncoreChoisi && FParametres.GestionBaseUtilisateurs &&
                                 FParametres.GestionBaseUtilisateurs->GetOptionCreation();
          const TResourceString& ligne = parDefaut ? GestionSecurisationCompteServeur_RS_LigneModeInactifParDefaut
                                                   : GestionSecurisationCompteServeur_RS_LigneModeInactif;
          AjouterLigneCourriel(lignes, ChargerChaineRessource(ligne));
        }
      }
      // A freely chosen notification mode gives two lines, the mode and then the device; the same
      // mode when imposed gives only the first.
      if (!impose && mode != MGDA_Inactive) AjouterLigneCourriel(lignes, LigneAppareil(AInfos));
    }
  } else {
    // Here the lines follow the actions in the answers, not a comparison of modes. The PIN mode is
    // missing from this test because the next one adds its line.
    if (AInfos.ActionAFaire(AIHMSC_ChoixStrategie)) {
      if (mode == MGDA_Inactive)
        AjouterLigneCourriel(lignes, ChargerChaineRessource(GestionSecurisationCompteServeur_RS_LigneModeInactif));
      else if (mode == MGDA_NotificationSeulement)
        AjouterLigneCourriel(lignes,
                             ChargerChaineRessource(GestionSecurisationCompteServeur_RS_LigneModeNotification));
    }
    if (AInfos.ActionAFaire(AIHMSC_ChoixCodePINetSource))
    {
      // The mode before the change tells a replaced PIN from a PIN mode just turned on.
      const TResourceString& ligne = avant == MGDA_SaisieCodePIN
                                         ? GestionSecurisationCompteServeur_RS_LigneModificationCodePIN
                                         : GestionSecurisationCompteServeur_RS_LigneModeCodePIN;
      AjouterLigneCourriel(lignes, ChargerChaineRessource(ligne));
    }
  }
  // The summary is mailed once the answers are recorded, never for answers
  // the user base refused.
  FParametres.Modificateur->EnregistrerChoixUtilisateur(
      CourrielApresSucces(ACallback, sujet, lignes.empty() ? String() : Entete(impose) + lignes, !impose), enregistre);

  // Not tied to the outcome given to the callback. Of the analyser's replies only
  // kAnalyseAppareilInconnuAAvertir with a text leads to a mail, which goes without the advice and
  // is flagged as a security analysis.
  if (appareilNonEnregistre && FParametres.Analyseur) {
    String message;
    const int32_t reponse = FParametres.Analyseur->AnalyserConnexion(GetCleUtilisateurAnalyse(), AInfos, message);
    if (reponse == kAnalyseAppareilInconnuAAvertir && !message.empty())
      EnvoyerCourriel(ChargerChaineRessource(GestionSecurisationCompteServeur_RS_SujetSecurisation), message, false,
                      true);
  }
}

// ---- PINs and reset codes ----

void TGestionSecurisationCompteServeur::AffecterGestionBlacklistage(
    const IPtr<IGestionBlacklistageDoubleAuthentification>& AGestion) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // May be null, which turns the reports off: both places that use it test it first.
  FBlacklistage = AGestion;
}

void TGestionSecurisationCompteServeur::DemanderReinitialisationCodePIN() {
  QL_VERIFIER_SEQUENCE(FSequence);
  FParametres.Modificateur->DemanderReinitialisationCodePIN();
}

// Unlike GetBaseUtilisateurs, a missing base is no error here but gives null. Callers then use the
// counts held in this object, which last no longer than it does.
TVerrouillageCodePIN* TGestionSecurisationCompteServeur::Verrouillage() const {
  const TBaseXiUTI* base =
      FParametres.GestionBaseUtilisateurs ? FParametres.GestionBaseUtilisateurs->GetBase() : nullptr;
  return base != nullptr ? base->GetObjetsParClasse().Get<TVerrouillageCodePIN>(true) : nullptr;
}

bool TGestionSecurisationCompteServeur::VerifierCodePINSaisi(const TypeMotDePasseOffusque& ACodePIN) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TVerrouillageCodePIN* verrouillage = Verrouillage();
  const String cle = verrouillage != nullptr ? GetCleUtilisateurAnalyse() : String();
  // While the lock holds, even the right PIN is refused. The code is not tried, the blacklist is
  // not told and nothing more is counted.
  if (verrouillage != nullptr && verrouillage->EstVerrouille(cle, CVER_CodePIN)) return false;
  const bool correct = VerifierCodePIN(ACodePIN);
  if (FBlacklistage) FBlacklistage->ResultatVerificationCodePIN(correct);
  if (correct && verrouillage != nullptr) verrouillage->EffacerEchecs(cle, CVER_CodePIN);
  // Wrong PINs stop counting once the object is valid. With a threshold of 3 and a lock-out, the
  // third failure locks and sends the mail, and a fourth attempt ends at the lock test above.
  if (!correct && !FValide && TroisiemeEchec(verrouillage, cle, CVER_CodePIN, FEchecsCodePIN)) {
    const TDateTime maintenant = Maintenant();
    EnvoyerCourriel(Format(GestionSecurisationCompteServeur_RS_SujetEchecsCodePIN_S, FParametres.LibelleCompte),
                    Format(GestionSecurisationCompteServeur_RS_EchecsCodePIN_SSD, FormatDateTime(u"ddddd", maintenant),
                           FormatDateTime(u"hh:nn", maintenant),
                           static_cast<int32_t>(kNombreEchecsAvantCourrielSecurisation)),
                    true, false);
  }
  return correct;
}

void TGestionSecurisationCompteServeur::DemanderVerificationCodeReinitialisation(
    const TypeMotDePasseOffusque& ACodeReinit, const IPtr<ICallbackVerifierCodeReinitialisationPIN>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Both flags are cleared before the request, so an answer that arrives during the call is not
  // erased. FResultatVerifCodeReinit keeps its old value, which is why ControlerSecurisation reads
  // it together with the received flag.
  FResultatVerifCodeReinitRecu = false;
  FVerifCodeReinitTerminee = false;
  TVerrouillageCodePIN* verrouillage = Verrouillage();
  if (verrouillage != nullptr && verrouillage->EstVerrouille(GetCleUtilisateurAnalyse(), CVER_CodeReinitialisation)) {
    // Not handed to the modifier, so no stored code is consumed; the
    // callback still carries the answer.
    RefuserCodeReinitialisation();
    // The refusal is already stored at this point, so a null callback still leaves a finished
    // check with a negative result.
    if (ACallback) ACallback->SurVerificationTerminee(false);
    return;
  }
  FParametres.Modificateur->VerifierCodeReinitialisationPIN(ACodeReinit, ACallback);
}

// Leaves the same state as a wrong code whose answer has arrived, but counts no failure and does
// not tell the blacklist.
void TGestionSecurisationCompteServeur::RefuserCodeReinitialisation() {
  FResultatVerifCodeReinit = false;
  FResultatVerifCodeReinitRecu = true;
  FVerifCodeReinitTerminee = true;
}

void TGestionSecurisationCompteServeur::SurResultatVerificationCodeReinitialisation(bool AResultat) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TVerrouillageCodePIN* verrouillage = Verrouillage();
  const String cle = verrouillage != nullptr ? GetCleUtilisateurAnalyse() : String();
  // An outcome while locked (the refusal above, or a check begun before the
  // lock) is a failure that counts for nothing.
  if (verrouillage != nullptr && verrouillage->EstVerrouille(cle, CVER_CodeReinitialisation)) {
    RefuserCodeReinitialisation();
    return;
  }
  if (AResultat && verrouillage != nullptr) verrouillage->EffacerEchecs(cle, CVER_CodeReinitialisation);
  // The outcome is stored before the blacklist and the mail are called, so it stands even if one
  // of them throws.
  FResultatVerifCodeReinit = AResultat;
  FResultatVerifCodeReinitRecu = true;
  FVerifCodeReinitTerminee = true;
  if (FBlacklistage) FBlacklistage->ResultatVerificationCodeReinitPIN(AResultat);
  // Counted even once validated: the preferences reset the PIN this way too.
  if (!AResultat && TroisiemeEchec(verrouillage, cle, CVER_CodeReinitialisation, FEchecsCodeReinit)) {
    const TDateTime maintenant = Maintenant();
    EnvoyerCourriel(
        Format(GestionSecurisationCompteServeur_RS_SujetEchecsReinitCodePIN_S, FParametres.LibelleCompte),
        Format(GestionSecurisationCompteServeur_RS_EchecsReinitCodePIN_SSD, FormatDateTime(u"ddddd", maintenant),
               FormatDateTime(u"hh:nn", maintenant), static_cast<int32_t>(kNombreEchecsAvantCourrielSecurisation)),
        true, false);
  }
}

// An error ends the wait without giving a result: the received flag stays as it was, false after a
// new request, so ControlerSecurisation refuses the reset.
void TGestionSecurisationCompteServeur::SurMessageVerificationCodeReinitialisation(const String& AMessage) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FMessageVerifCodeReinit = AMessage;
  FVerifCodeReinitTerminee = true;
}

// Means something only once ResultatVerificationCodeReinitialisationRecu returns true; until then
// it may be the result of an earlier check.
bool TGestionSecurisationCompteServeur::GetResultatVerificationCodeReinitialisation() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FResultatVerifCodeReinit;
}

// True after an error as well, so it tells a waiting client to stop, not that the code was right.
bool TGestionSecurisationCompteServeur::VerificationCodeReinitialisationTerminee() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FVerifCodeReinitTerminee;
}

bool TGestionSecurisationCompteServeur::ResultatVerificationCodeReinitialisationRecu() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FResultatVerifCodeReinitRecu;
}

String TGestionSecurisationCompteServeur::GetMessageVerificationCodeReinitialisation() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FMessageVerifCodeReinit;
}

// ---- State ----

bool TGestionSecurisationCompteServeur::EstValide() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FValide;
}

// Setting true drops the requested actions and restarts this object's own counts; setting false
// changes the flag alone. Once valid, Appliquer no longer runs ControlerSecurisation.
void TGestionSecurisationCompteServeur::AffecterValide(bool AValide) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FValide = AValide;
  if (AValide) {
    FActionsDemandees = {};
    FEchecsCodePIN = 0;
    FEchecsCodeReinit = 0;
  }
}

bool TGestionSecurisationCompteServeur::EstContexteDemo() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FParametres.Contexte == CSC_DemoHttp;
}

// ---- Passwords ----

bool TGestionSecurisationCompteServeur::NouveauMotDePasseIdentiqueALAncien(const TypeMotDePasseOffusque& AMotDePasse) {
  // The same test as VerifierMotDePasseActuel, read the other way round: true here means that the
  // new password is the current one.
  QL_VERIFIER_SEQUENCE(FSequence);
  return VerifierMotDePasse(AMotDePasse);
}

bool TGestionSecurisationCompteServeur::VerifierMotDePasseActuel(const TypeMotDePasseOffusque& AMotDePasse) {
  QL_VERIFIER_SEQUENCE(FSequence);
  return VerifierMotDePasse(AMotDePasse);
}

void TGestionSecurisationCompteServeur::PersonnaliserMotDePasse(const IPtr<ICallbackStatutOperation>& ACallback,
                                                                const TypeMotDePasseOffusque& AMotDePasse) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const TypePolitiqueSecurite politique = GetPolitique();
  const TypeLoginOffusque login = GetLoginUtilisateur();
  // The login and the user's name are passed to the check as strings the password is compared
  // with.
  String interdites[2] = {ClairSecurisationCompte(login), GetNomUtilisateur()};
  String clair = ClairSecurisationCompte(AMotDePasse);
  const bool conforme = TUtilitaireMotDePasse::VerifContrainte(
      politique.TailleMinMotDePasse, politique.OptionsGenerationMotDePasse, clair, interdites, false, false);
  // Wiped before the result is tested, because the exception below would otherwise skip it.
  EffacerTamponSecret(clair.data(), clair.size() * sizeof(char16_t));
  EffacerTamponSecret(interdites[0].data(), interdites[0].size() * sizeof(char16_t));
  if (!conforme) throw Exception(ChargerChaineRessource(GestionSecurisationCompteServeur_RS_MotDePasseNonConforme));

  // The body is prepared now, so the mail shows the time of the request and not that of its
  // success.
  String corps = Entete(false);
  AjouterLigneCourriel(corps, ChargerChaineRessource(GestionSecurisationCompteServeur_RS_LignePersonnalisation));
  FParametres.Modificateur->AffecterMotDePassePersonnalise(
      CourrielApresSucces(ACallback, Format(GestionSecurisationCompteServeur_RS_SujetOperations_S,
                                            FParametres.LibelleCompte),
                          corps, true),
      AMotDePasse);
}

// ---- Login ----

void TGestionSecurisationCompteServeur::ModifierLogin(const IPtr<ICallbackStatutOperation>& ACallback,
                                                      const TypeLoginOffusque& ALogin) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Returns nothing, so it can stop the change only by an exception; coming first, it then leaves
  // nothing requested and nothing mailed.
  RefuserLoginDejaUtilise(ALogin);
  String corps = Entete(false);
  AjouterLigneCourriel(corps, ChargerChaineRessource(GestionSecurisationCompteServeur_RS_LigneModificationLogin));
  FParametres.Modificateur->ModifierLogin(
      CourrielApresSucces(ACallback, Format(GestionSecurisationCompteServeur_RS_SujetOperations_S,
                                            FParametres.LibelleCompte),
                          corps, true),
      ALogin);
}

// ---- Preferences ----

void TGestionSecurisationCompteServeur::AffecterModeDoubleAuthentification(
    const IPtr<ICallbackStatutOperation>& ACallback, TypeModeGestionDoubleAuthentification AMode) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // This call carries no code, so the PIN mode could not be completed here;
  // AffecterCodePINPreferences takes the code along.
  if (AMode == MGDA_SaisieCodePIN)
    throw Exception(ChargerChaineRessource(GestionSecurisationCompteServeur_RS_AppelerAffecterCodePIN));
  Appliquer(ACallback, TypeInfosSecurisationCompte::CreatePourAffectationMode(AMode), false);
}

void TGestionSecurisationCompteServeur::AffecterCodePINPreferences(const IPtr<ICallbackStatutOperation>& ACallback,
                                                                   const TypeMotDePasseOffusque& ACodePIN) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Takes the same path as a login's answers, so ControlerSecurisation still applies while the
  // object is not valid.
  Appliquer(ACallback, TypeInfosSecurisationCompte::CreatePourAffectationCodePin(ACodePIN), false);
}

TypeInfosSaisiePreferencesSecurisationCompte TGestionSecurisationCompteServeur::GetInfosPourSaisiePreferences() {
  // Unlike ConstruireInfosIHM it leaves FActionsDemandees alone, so reading the preferences does
  // not change what pending answers are checked against.
  QL_VERIFIER_SEQUENCE(FSequence);
  const TypePolitiqueSecurite politique = GetPolitique();
  TypeInfosSaisiePreferencesSecurisationCompte preferences;
  preferences.ModesPossibles = politique.ModesDoubleAuthentification;
  preferences.ModeChoisi = GetModeDoubleAuthentification();
  preferences.CodePINRenseigne = CodePINRenseigne();
  preferences.DelegationAuthentification = FParametres.Contexte == CSC_DelegationAuthentification;
  preferences.ContextesBaseClient = GetContextesBaseClient();
  preferences.ConsultationTemporaire = EstConsultationTemporaire();
  preferences.LoginModifiable = EstLoginModifiable();
  preferences.TailleMinMotDePasse = politique.TailleMinMotDePasse;
  preferences.OptionsGenerationMotDePasse = politique.OptionsGenerationMotDePasse;
  preferences.Nom = GetNomUtilisateur();
  preferences.Login = GetLoginUtilisateur();
  return preferences;
}

// ---- The support staff's challenge ----

const std::vector<uint8_t>& TGestionSecurisationCompteServeur::Defi() {
  // Created at first use and then kept: the client signs the bytes it was sent, and a new
  // challenge at each call would make its signature fail.
  if (FDefi.empty()) {
    const auto octets = CreerGUID().EnOctets();
    FDefi.assign(octets.begin(), octets.end());
  }
  return FDefi;
}

std::vector<uint8_t> TGestionSecurisationCompteServeur::GetDefi() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return Defi();
}

void TGestionSecurisationCompteServeur::VerifierSignatureDefi(const std::vector<uint8_t>& ASignature) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // No result is returned, so a refused signature can reach the caller only as an exception.
  VerifierSignatureDefiEmploye(Defi(), ASignature);
}

void TGestionSecurisationCompteServeur::ModificationMotDePassePINSurDemandeSAV(
    const IPtr<ICallbackReinitialisationMdpPin>& ACallback, bool AChangementMotDePasse, bool AChangementCodePIN,
    bool ASuppressionSourcesConnexion) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FParametres.Modificateur->ModificationMotDePassePINSurDemandeSAV(ACallback, AChangementMotDePasse,
                                                                   AChangementCodePIN, ASuppressionSourcesConnexion);
}

// ---- Reconnection token ----

void TGestionSecurisationCompteServeur::EffacerJetonReconnexion() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // With an empty token TerminerConnexion stores nothing, and ConstruireInfosIHM skips the token
  // lookup.
  FJetonReconnexion = TypeMotDePasseOffusque();
}

void TGestionSecurisationCompteServeur::TerminerConnexion() {
  // Only the first call acts, and it uses up its turn even if nothing is stored. It must therefore
  // come after AffecterValide(true): called earlier, it would store no token and neither would a
  // later call.
  if (FJetonMemorise) return;
  FJetonMemorise = true;
  if (FValide && !EstVideSecurisationCompte(FJetonReconnexion)) MemoriserJetonReconnexion(FJetonReconnexion);
}

// ---- TCallbackVerifierCodeReinitialisationPIN ----

TCallbackVerifierCodeReinitialisationPIN::TCallbackVerifierCodeReinitialisationPIN(
    IPtr<IGestionSecurisationCompteServeur> AGestion)
    : TImplemente(true), FGestion(std::move(AGestion)) {}

// An error brings a message, not an outcome, so it is not counted as a wrong code.
void TCallbackVerifierCodeReinitialisationPIN::SurErreur(const String& AErreur) {
  FGestion->SurMessageVerificationCodeReinitialisation(AErreur);
}

// The outcome goes through the manager, which applies the lock-out, counts a failure and tells the
// blacklist.
void TCallbackVerifierCodeReinitialisationPIN::SurVerificationTerminee(bool AResultat) {
  FGestion->SurResultatVerificationCodeReinitialisation(AResultat);
}

}  // namespace ql
