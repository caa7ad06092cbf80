/*
 * Gives access to the SMTP settings through two replaceable strategies, one for the sender
 * accounts and one for the server settings. Server settings read or written pass through
 * CompterChangement, which numbers their changes. GetParametresEmail refuses incomplete settings
 * or stale tokens before it builds a bundle. MettreAJourJetonsOAuth lends this object to the
 * refresh service, which reads and writes the settings through it, so the destructor has to cancel
 * a running refresh.
 */
#include "controller/messagerie/StockageParametresInternet.h"

#include "controller/messagerie/StrategiesSmtpRegistre.h"
#include "controller/messagerie/StrategiesSmtpXCFG.h"
#include "framework/base/Exception.h"
#include "framework/traces/HeureLocale.h"

namespace ql {

TStockageParametresInternet::TStockageParametresInternet(
    TypeGenreStockageParametresInternet AGenre, uint8_t AOptions, IPtr<IInformationApplication> AInformation,
    IPtr<IDossierSpecial> ADossierSpecial, IPtr<ISessionsClientsHttp> ASessionsHttp, IPtr<IAttente> AAttente,
    IPtr<IListePersistanceParametresApplicatif> AListePersistance, IPtr<IInfosPorteeStockageParametresMessagerie> APortee,
    IPtr<IServiceActualisationJetonsOAuthSmtp> AActualisation)
    : TImplemente(true),
      FGenre(AGenre),
      FOptions(AOptions),
      FInformation(std::move(AInformation)),
      FDossierSpecial(std::move(ADossierSpecial)),
      FSessionsHttp(std::move(ASessionsHttp)),
      FAttente(std::move(AAttente)),
      FListePersistance(std::move(AListePersistance)),
      FPortee(std::move(APortee)),
      FActualisation(std::move(AActualisation)) {
  // Set in the body because both functions read the members initialised above; the parameters have
  // been moved from by now.
  FStrategieComptes = StrategieComptesParDefaut();
  FStrategieConfig = StrategieConfigParDefaut();
}

// The service holds a plain pointer to this object. Annuler makes it forget that pointer, then the
// wait lets the request end; the condition gets false because the cancel is already done. Without
// FAttente there is no wait.
TStockageParametresInternet::~TStockageParametresInternet() {
  if (!FActualisation || !FActualisation->EstEnCours()) return;
  FActualisation->Annuler();
  if (FAttente) FAttente->Attendre(Creer<TConditionFinDAttenteMajJetonsOAuthSmtp>(FActualisation, false),
                                   kDelaiReveilMajJetonsOAuthMs);
}

// Any kind other than gspiRegistre gets the settings file.
IPtr<IStrategieComptesExpediteur> TStockageParametresInternet::StrategieComptesParDefaut() const {
  if (FGenre == gspiRegistre) return Creer<TStrategieComptesExpediteurRegistre>();
  return Creer<TStrategieComptesExpediteurXCFG>(FPortee, FInformation, FDossierSpecial, FListePersistance);
}

IPtr<IStrategieConfigSmtp> TStockageParametresInternet::StrategieConfigParDefaut() const {
  if (FGenre == gspiRegistre) return Creer<TStrategieConfigSmtpRegistre>();
  return Creer<TStrategieConfigSMTPXCFG>(FPortee, FInformation, FDossierSpecial, FListePersistance);
}

TypeParametresEmail TStockageParametresInternet::GetParametresEmail() {
  const TypeParametresSmtp parametres = GetParametresSmtp();
  if (parametres.ParametresIncomplets()) throw EAbort(ChargerChaineRessource(ParametresSmtp_RS_ParametresIncomplets));
  // Only checks the tokens against the system clock and starts no refresh: MettreAJourJetonsOAuth
  // has to be called beforehand.
  if (parametres.JetonsOAuthAMettreAJour(LireHorloge(nullptr)))
    throw Exception(ChargerChaineRessource(StockageParametresInternet_RS_JetonsOAuthAActualiser));
  TypeParametresEmail email;
  // Without a manager the caller gets a default bundle, not an exception.
  if (!FGestionnaireMethodeEnvoi) return email;
  email.MethodeEnvoiEMail = FGestionnaireMethodeEnvoi->CreerMethodeEnvoi(parametres);
  email.ConvertisseurEMail = FGestionnaireMethodeEnvoi->CreerConvertisseur(parametres);
  email.ProtectionEnvoi = FGestionnaireMethodeEnvoi->CreerProtectionEnvoi(parametres);
  return email;
}

// Goes through the getters, so the options and the change count apply here too.
TypeParametresSmtp TStockageParametresInternet::GetParametresSmtp() {
  TypeParametresSmtp parametres;
  parametres.ComptesExpediteur = GetComptesExpediteur();
  parametres.ConfigSmtp = GetConfigSmtp();
  return parametres;
}

// The accounts go first: if that write raises, the server settings stay untouched. Writing through
// the strategy leaves the subscriber uninformed, unlike SetComptesExpediteur.
void TStockageParametresInternet::SetParametresSmtp(const TypeParametresSmtp& AParametres) {
  FStrategieComptes->Ecrire(AParametres.ComptesExpediteur);
  SetConfigSmtp(AParametres.ConfigSmtp);
}

TypeInfoExpediteurSmtp TStockageParametresInternet::GetInfoExpediteur() {
  return FStrategieComptes->Lire().GetInfoExpediteur();
}

TypeComptesExpediteur TStockageParametresInternet::GetComptesExpediteur() {
  TypeComptesExpediteur comptes = FStrategieComptes->Lire();
  // Options 5 contain bit 4 and force false; options 3 do not. Only the returned copy changes, not
  // the stored accounts.
  if ((FOptions & kOptionStockageSansEnvoiSurLeServeur) != 0) comptes.EnvoyerSurLeServeur = false;
  return comptes;
}

void TStockageParametresInternet::SetComptesExpediteur(const TypeComptesExpediteur& AComptes) {
  FStrategieComptes->Ecrire(AComptes);
  // Comes after the write, so a write that raises notifies nobody.
  if (FAbonneModificationComptes) FAbonneModificationComptes->ComptesExpediteurModifies();
}

TypeConfigSmtp TStockageParametresInternet::GetConfigSmtp() {
  TypeConfigSmtp config = FStrategieConfig->Lire();
  // Reads count as well, which catches a change made in the storage by other means.
  CompterChangement(config);
  return config;
}

void TStockageParametresInternet::SetConfigSmtp(const TypeConfigSmtp& AConfig) {
  FStrategieConfig->Ecrire(AConfig);
  // Not reached when the write raises: the number then stays as it was.
  CompterChangement(AConfig);
}

void TStockageParametresInternet::CompterChangement(const TypeConfigSmtp& AConfig) {
  // The test on 0 makes the first settings count even if they equal a default FDerniereConfigSmtp.
  // Seeing A, A, B, A gives 1, 1, 2, 3.
  if (FNumeroConfigSmtp > 0 && AConfig.Equals(FDerniereConfigSmtp)) return;
  ++FNumeroConfigSmtp;
  FDerniereConfigSmtp = AConfig;
}

// Nil never reaches the member, which lets the other methods call the strategy without a test.
void TStockageParametresInternet::SetStrategieComptesExpediteur(IPtr<IStrategieComptesExpediteur> AStrategie) {
  FStrategieComptes = AStrategie ? std::move(AStrategie) : StrategieComptesParDefaut();
}

void TStockageParametresInternet::SetStrategieConfigSmtp(IPtr<IStrategieConfigSmtp> AStrategie) {
  FStrategieConfig = AStrategie ? std::move(AStrategie) : StrategieConfigParDefaut();
}

// When asked to wait, it calls itself again after the wait to learn the outcome. For an expired
// token the first pass gets 4; the second reads the new settings and gets 3, or 5 after a refusal.
// A token still valid for 4 minutes gets 3 on the first pass, without waiting.
uint8_t TStockageParametresInternet::MettreAJourJetonsOAuth(bool AAttendre) {
  if (!FActualisation) return FEtatMajJetonsOAuth;
  FEtatMajJetonsOAuth = FActualisation->Actualiser(*this, FSessionsHttp);
  if (!AAttendre || FEtatMajJetonsOAuth != kEtatMajJetonsOAuthEnCours || !FAttente) return FEtatMajJetonsOAuth;
  // Passing true lets a forced wait cancel the refresh.
  FAttente->Attendre(Creer<TConditionFinDAttenteMajJetonsOAuthSmtp>(FActualisation, true),
                     kDelaiReveilMajJetonsOAuthMs);
  return MettreAJourJetonsOAuth(true);
}

// Cancels at most once, as FAnnuler is cleared. The state is read before the cancel, so that pass
// still answers false and a later one reports the end.
bool TConditionFinDAttenteMajJetonsOAuthSmtp::EstAtteinte(bool AForcer, bool) {
  const bool enCours = FActualisation->EstEnCours();
  if (AForcer && FAnnuler && enCours) {
    FActualisation->Annuler();
    FAnnuler = false;
  }
  return !enCours;
}

}  // namespace ql
