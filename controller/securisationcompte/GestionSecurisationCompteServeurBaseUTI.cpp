/*
 * Answers the account-securing questions about one user from the tables of the user base, and
 * sends his changes to that base's service. The manager keeps the user's Ident, finds his record
 * number again from it for each question and reads a fresh copy of the record, so nothing read
 * earlier is reused. Device identifiers and labels are held encrypted: a search encrypts the value
 * looked for, and a display decrypts what was found. Changes leave through the modifier, whose
 * asynchronous class here looks the service up on every call and forwards the arguments with the
 * caller's callback.
 */
#include "controller/securisationcompte/GestionSecurisationCompteServeurBaseUTI.h"

#include <string>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "data/netbase/NetBase.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "security/securisationcompte/MemorisationJetonReconnexionAutoDoubleAuth.h"

namespace ql {

namespace {

// The manager's parameters under the administrative policy, the accounts
// named after the product of the base manager's application.
TParametresGestionSecurisationCompte ParametresBaseUTI(TParametresGestionSecurisationCompte AParametres) {
  // Replaces whatever kind the caller gave. This must happen before the base class is built,
  // because it reads the policy for the kind kept in its parameters.
  AParametres.GenreIndividu = GIAU_Administratif;
  // Without a base manager or application information, the label given by the caller stays.
  if (AParametres.GestionBaseUtilisateurs) {
    if (const IPtr<IInformationApplication> information = AParametres.GestionBaseUtilisateurs->GetInfoApplication())
      AParametres.LibelleCompte = information->NomProduit();
  }
  return AParametres;
}

}  // namespace

// ---- TGestionSecurisationCompteServeurBaseUTI ----

TGestionSecurisationCompteServeurBaseUTI::TGestionSecurisationCompteServeurBaseUTI(
    TParametresGestionSecurisationCompte AParametres, uint32_t ANumeroUtilisateur, bool ABaseClient)
    : TGestionSecurisationCompteServeur(ParametresBaseUTI(std::move(AParametres))), FBaseClient(ABaseClient) {
  // The record number serves only here; the Ident is what later calls start from.
  // GetBaseUtilisateurs() raises when no base is loaded, so creation then fails, and the
  // destructor with its token step does not run.
  FIdentUtilisateur = Utilisateurs().GetArticle(ANumeroUtilisateur).Ident;
}

TGestionSecurisationCompteServeurBaseUTI::~TGestionSecurisationCompteServeurBaseUTI() {
  // A token the client sent damaged cannot be read: it is not remembered,
  // and the destructor does not raise.
  try {
    // Ends in MemoriserJetonReconnexion below, which still needs this class's FIdentUtilisateur
    // for the token key.
    TerminerConnexion();
  } catch (const Exception&) {
  }
}

// ---- Reading the tables ----

TXiUtilisateur& TGestionSecurisationCompteServeurBaseUTI::Utilisateurs() {
  return *GetBaseUtilisateurs().GetTable<TXiUtilisateur>();
}

TXiSourceConnexionConnue& TGestionSecurisationCompteServeurBaseUTI::SourcesConnues() {
  return *GetBaseUtilisateurs().GetTable<TXiSourceConnexionConnue>();
}

// Raises when no record carries the Ident any more, so every method that passes through here also
// fails once the user has been deleted.
uint32_t TGestionSecurisationCompteServeurBaseUTI::NumeroUtilisateur() {
  return Utilisateurs().GetNumeroParIdentOuErreur(FIdentUtilisateur);
}

// Returns a copy: a change recorded between two calls shows in the next one, and writing to the
// result changes nothing in the table.
TypeUtilisateur TGestionSecurisationCompteServeurBaseUTI::Utilisateur() {
  return Utilisateurs().GetArticle(NumeroUtilisateur());
}

TypeMotDePasseOffusque TGestionSecurisationCompteServeurBaseUTI::Dechiffrer(const TypeChaineChiffree& AChaine) {
  String clair = GetBaseUtilisateurs().DechiffrerChaine(AChaine);
  TypeMotDePasseOffusque valeur(clair);
  // Wiped only once valeur has been built from it; the readable text does not outlive the call in
  // this buffer.
  EffacerTamponSecret(clair);
  return valeur;
}

TypeChaineChiffree TGestionSecurisationCompteServeurBaseUTI::Chiffrer(const TypeValeurOffusquee& AValeur) {
  // An undefined value is encrypted as an empty string, so the two can no longer be told apart
  // afterwards. ChercherSource therefore rules both out before it encrypts.
  String clair = AValeur.EstDefinie() ? AValeur.GetValeur() : String();
  TypeChaineChiffree chiffree = GetBaseUtilisateurs().ChiffrerChaine(clair);
  EffacerTamponSecret(clair);
  return chiffree;
}

// Returns the number of the user's device, or 0 when there is none. The kind is part of the search
// along with the identifier, so callers must give the kind the device was recorded under.
uint32_t TGestionSecurisationCompteServeurBaseUTI::ChercherSource(uint32_t ANumeroUtilisateur,
                                                                  TypeGenreSourceConnexion AGenre,
                                                                  const TypeMotDePasseOffusque& AIdentifiantSysteme) {
  // A device without identifier is never one of the known devices.
  if (!AIdentifiantSysteme.EstDefinie()) return 0;
  // A defined value may still hold an empty text, which the test above lets through, so the text
  // itself has to be looked at.
  String clair = AIdentifiantSysteme.GetValeur();
  // Noted before the wipe, since the buffer says nothing about the identifier afterwards.
  const bool vide = clair.empty();
  EffacerTamponSecret(clair);
  if (vide) return 0;
  return SourcesConnues().ChercherNumero(ANumeroUtilisateur, AGenre, Chiffrer(AIdentifiantSysteme));
}

// The Ident in decimal, 42 giving "42". Remembering and recognising a token must use this same
// key, or a token stored at the end of one login would not be found at the next.
String TGestionSecurisationCompteServeurBaseUTI::CleJetons() const {
  return Utf8VersString(std::to_string(FIdentUtilisateur));
}

// ---- The user's record ----

bool TGestionSecurisationCompteServeurBaseUTI::PersonnalisationMotDePasseNecessaire(
    TypeRaisonPersonnalisationMotDePasse& ARaison) {
  // Only the secret comes from the record; the rule itself, expiry included, is the base class's.
  return PersonnalisationSelonSecret(Utilisateur().SecretAuthentification, ARaison);
}

TypeModeGestionDoubleAuthentification TGestionSecurisationCompteServeurBaseUTI::GetModeDoubleAuthentification() {
  return Utilisateur().GestionDoubleAuthentification.Mode;
}

bool TGestionSecurisationCompteServeurBaseUTI::CodePINRenseigne() {
  // A PIN counts as set when the record holds an imprint of it.
  return !Utilisateur().GestionDoubleAuthentification.EmpreinteCodePIN.IsEmpty();
}

String TGestionSecurisationCompteServeurBaseUTI::GetNomUtilisateur() { return Utilisateur().Nom; }

TypeLoginOffusque TGestionSecurisationCompteServeurBaseUTI::GetLoginUtilisateur() {
  // The record is a temporary that goes at the end of this statement, so the login is handed out
  // as a duplicate.
  return Utilisateur().SecretAuthentification.Login.Dupliquer();
}

// Only tells whether the PIN matches. Counting wrong ones and locking the check are left to the
// base class, so calling this directly would bypass both.
bool TGestionSecurisationCompteServeurBaseUTI::VerifierCodePIN(const TypeMotDePasseOffusque& ACodePIN) {
  return Utilisateur().GestionDoubleAuthentification.VerifierCodePIN(ACodePIN,
                                                                     GetBaseUtilisateurs().GetFournisseurChiffreurs());
}

bool TGestionSecurisationCompteServeurBaseUTI::VerifierMotDePasse(const TypeMotDePasseOffusque& AMotDePasse) {
  return Utilisateur().SecretAuthentification.VerifierMotDePasse(AMotDePasse);
}

// ---- Known devices ----

bool TGestionSecurisationCompteServeurBaseUTI::SourceConnexionInconnue(TypeMotDePasseOffusque& ALibelleSaisi) {
  // Resolved once, as the same user is searched for the current identifier and possibly for
  // several former ones.
  const uint32_t utilisateur = NumeroUtilisateur();
  const TParametresGestionSecurisationCompte& parametres = GetParametres();
  // The current identifier goes first, then the former ones in their given order until one gives a
  // number. With former identifiers A and B where only B is known, as device 7, A gives 0, B gives
  // 7 and the loop stops.
  uint32_t source = ChercherSource(utilisateur, parametres.GenreSource, parametres.IdentifiantSysteme);
  // The first former identifier the user's devices hold wins.
  for (size_t i = 0; source == 0 && i < parametres.AnciensIdentifiantsSysteme.size(); ++i)
    source = ChercherSource(utilisateur, parametres.GenreSource, parametres.AnciensIdentifiantsSysteme[i]);
  // ALibelleSaisi is left as the caller passed it when the device is unknown.
  if (source == 0) return true;
  // Asking whether the device is known thus also records its use. The call takes no callback, so
  // nothing here waits for the outcome, and the parameters must hold a modifier.
  parametres.Modificateur->MettreAJourDateDerniereConnexion(source);
  ALibelleSaisi = Dechiffrer(SourcesConnues().GetArticle(source).LibelleSaisi);
  return false;
}

bool TGestionSecurisationCompteServeurBaseUTI::LibellesSourceConnexionDejaConnus(
    const TypeMotDePasseOffusque& ALibelleSysteme, const TypeMotDePasseOffusque& ALibelleSaisi) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Both labels are compared in encrypted form, among this user's devices of the kind used for
  // this login; 0 means that no device carries the pair.
  return SourcesConnues().ChercherNumeroParLibelles(NumeroUtilisateur(), GetParametres().GenreSource,
                                                    Chiffrer(ALibelleSysteme), Chiffrer(ALibelleSaisi)) != 0;
}

TypeInfosSaisiePreferencesSecurisationCompte TGestionSecurisationCompteServeurBaseUTI::GetInfosPourSaisiePreferences() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The base class fills in the general preferences first; this override then supplies the device
  // list.
  TypeInfosSaisiePreferencesSecurisationCompte preferences =
      TGestionSecurisationCompteServeur::GetInfosPourSaisiePreferences();
  const TXiSourceConnexionConnue& connues = SourcesConnues();
  const std::vector<uint32_t> numeros = connues.GetNumerosParUtilisateur(NumeroUtilisateur());
  // Makes the list hold exactly the devices read below, whatever the base class put there.
  preferences.SourcesConnexionsConnues.clear();
  preferences.SourcesConnexionsConnues.reserve(numeros.size());
  for (const uint32_t numero : numeros) {
    const TypeSourceConnexionConnue source = connues.GetArticle(numero);
    TypeAffSourceConnexionConnue affichee;
    affichee.Genre = source.Genre;
    // The client gets the identifier as well as the labels: it is what renaming and deleting
    // expect back to designate a device.
    affichee.IdentifiantSysteme = Dechiffrer(source.IdentifiantSysteme);
    affichee.LibelleSysteme = Dechiffrer(source.LibelleSysteme);
    affichee.LibelleSaisi = Dechiffrer(source.LibelleSaisi);
    affichee.DatePremiereConnexion = source.DatePremiereConnexion;
    affichee.DateDerniereConnexion = source.DateDerniereConnexion;
    preferences.SourcesConnexionsConnues.push_back(std::move(affichee));
  }
  return preferences;
}

void TGestionSecurisationCompteServeurBaseUTI::RenommerSourceConnexionConnue(
    const IPtr<ICallbackStatutOperation>& ACallback, TypeGenreSourceConnexion AGenreSource,
    const TypeMotDePasseOffusque& AIdentifiantSysteme, const TypeMotDePasseOffusque& ALibelleSaisi) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Checked here so that an unknown device raises at once, before the service is asked. The kind
  // comes from the caller, not from this login, so a device of another kind can be renamed too.
  if (ChercherSource(NumeroUtilisateur(), AGenreSource, AIdentifiantSysteme) == 0)
    throw Exception(ChargerChaineRessource(GestionSecurisationCompteServeurBaseUTI_RS_SourceConnexionInconnue));
  // The service finds the device again from these values.
  GetParametres().Modificateur->RenommerSourceConnexionConnue(ACallback, AGenreSource, Chiffrer(AIdentifiantSysteme),
                                                              Chiffrer(ALibelleSaisi));
}

void TGestionSecurisationCompteServeurBaseUTI::SupprimerSourceConnexionConnue(
    const IPtr<ICallbackStatutOperation>& ACallback, TypeGenreSourceConnexion AGenreSource,
    const TypeMotDePasseOffusque& AIdentifiantSysteme) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const uint32_t source = ChercherSource(NumeroUtilisateur(), AGenreSource, AIdentifiantSysteme);
  if (source == 0)
    throw Exception(ChargerChaineRessource(GestionSecurisationCompteServeurBaseUTI_RS_SourceConnexionInconnue));
  // Unlike renaming, deletion passes the record number. It was just searched among this user's own
  // devices, so another user's device cannot be reached by giving its identifier.
  GetParametres().Modificateur->SupprimerSourceConnexionConnue(ACallback, source);
}

// ---- Reconnection tokens ----

bool TGestionSecurisationCompteServeurBaseUTI::JetonReconnexionConnu(const TypeMotDePasseOffusque& AJeton) {
  if (!AJeton.EstDefinie()) return false;
  TMemorisationJetonReconnexionAutoDoubleAuth* jetons = nullptr;
  // A base without a token memory knows no token, so the answer is the same as for an unknown one.
  if (!GetBaseUtilisateurs().GetObjetsParClasse().TryGet(jetons) || jetons == nullptr) return false;
  String clair = AJeton.GetValeur();
  const bool vide = clair.empty();
  EffacerTamponSecret(clair);
  // The emptiness test comes first, so an empty token is never looked up.
  return !vide && jetons->EstUnJetonConnu(CleJetons(), AJeton);
}

void TGestionSecurisationCompteServeurBaseUTI::MemoriserJetonReconnexion(const TypeMotDePasseOffusque& AJeton) {
  // Called from the destructor: the base may be gone, and nothing may raise.
  const TParametresGestionSecurisationCompte& parametres = GetParametres();
  // Goes through the parameters because GetBaseUtilisateurs() would raise without a base, whereas
  // here the token is simply not remembered.
  TBaseXiUTI* base = parametres.GestionBaseUtilisateurs ? parametres.GestionBaseUtilisateurs->GetBase() : nullptr;
  TMemorisationJetonReconnexionAutoDoubleAuth* jetons = nullptr;
  if (base == nullptr || !AJeton.EstDefinie() || !base->GetObjetsParClasse().TryGet(jetons) || jetons == nullptr)
    return;
  String clair;
  // Reports an unreadable token through its result, where GetValeur() is used for the check at
  // login.
  if (!EssayerDesoffusquerChaine(AJeton.ValeurOffusquee, clair)) return;
  const bool vide = clair.empty();
  EffacerTamponSecret(clair);
  // Stored under the key that JetonReconnexionConnu searches, so the user's next login can present
  // it.
  if (!vide) jetons->AjouterJeton(CleJetons(), AJeton);
}

// ---- Contexts, logins and the user's key ----

TypesContexteBaseClient TGestionSecurisationCompteServeurBaseUTI::GetContextesBaseClient() {
  TypesContexteBaseClient contextes = TGestionSecurisationCompteServeur::GetContextesBaseClient();
  // Added to the base class's answer, not put in its place: a support token without system
  // identifier on a client base yields both contexts.
  if (FBaseClient) contextes.Inclure(CBC_BaseClient);
  return contextes;
}

bool TGestionSecurisationCompteServeurBaseUTI::EstLoginModifiable() {
  // Both conditions must hold. The user's record is looked up only when the base class already
  // allows the change.
  return TGestionSecurisationCompteServeur::EstLoginModifiable() &&
         !Utilisateurs().EstSPROuReserve(NumeroUtilisateur());
}

String TGestionSecurisationCompteServeurBaseUTI::GetCleUtilisateurAnalyse() {
  // Gives nil without a base manager, or when the manager does not offer this interface; both then
  // end in the same exception as a missing net base.
  const IPtr<IGestionNetBaseUtilisateurs> gestion =
      Interroger<IGestionNetBaseUtilisateurs>(GetParametres().GestionBaseUtilisateurs);
  TNetBase* netBase = gestion ? gestion->GetNetBase() : nullptr;
  if (netBase == nullptr)
    throw Exception(ChargerChaineRessource(GestionSecurisationCompteServeur_RS_AucuneBaseUtilisateurs));
  // Idents are numbered within a base, so the net base's identifier goes in front: "B1" and Ident
  // 42 give "B1-42", distinct from user 42 of a base "B2".
  return Format(u"%s-%d", netBase->GetIdentifiant(), FIdentUtilisateur);
}

bool TGestionSecurisationCompteServeurBaseUTI::ControlerNouveauLogin(const TypeLoginOffusque& ANouveauLogin,
                                                                     String& AMessageErreur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Keeps a message from an earlier check from being taken for this one's.
  AMessageErreur.clear();
  // Works from the user's own secret; whether the login is taken is asked of the table, in
  // RefuserLoginDejaUtilise.
  return Utilisateur().SecretAuthentification.ControlerNouveauLogin(ANouveauLogin, AMessageErreur, true);
}

void TGestionSecurisationCompteServeurBaseUTI::RefuserLoginDejaUtilise(const TypeLoginOffusque& ALogin) {
  // Only while the user still exists.
  static_cast<void>(NumeroUtilisateur());
  // 0 means that no record holds the login, and the method then returns without a word.
  if (Utilisateurs().ChercherNumeroParLogin(ALogin) != 0)
    throw Exception(ChargerChaineRessource(GestionSecurisationCompteServeurBaseUTI_RS_IdentifiantDejaAttribue));
}

// ---- TModificationSecurisationCompteServeurBaseUTIAsync ----

TModificationSecurisationCompteServeurBaseUTIAsync::TModificationSecurisationCompteServeurBaseUTIAsync(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUtilisateurs)
    : TImplemente(true), FGestionBaseUtilisateurs(std::move(AGestionBaseUtilisateurs)) {}

// Looked up anew on each call and not kept, so a base unloaded since the last change raises here
// instead of being used.
IPtr<IServiceSecurisationCompteBU> TModificationSecurisationCompteServeurBaseUTIAsync::Service() {
  QL_VERIFIER_SEQUENCE(FSequence);
  TBaseXiUTI* base = FGestionBaseUtilisateurs ? FGestionBaseUtilisateurs->GetBase() : nullptr;
  if (base == nullptr)
    throw Exception(ChargerChaineRessource(GestionSecurisationCompteServeur_RS_AucuneBaseUtilisateurs));
  return GetServiceBaseUTI<IServiceSecurisationCompteBU>(*base);
}

// As in the other forwarding methods, a missing base raises to the caller before the service is
// reached: ACallback then hears nothing, and callers must expect both ways of failing.
void TModificationSecurisationCompteServeurBaseUTIAsync::EnregistrerChoixUtilisateur(
    const IPtr<ICallbackStatutOperation>& ACallback, const TypeInfosSecurisationCompte& AInfosSecurisationCompte) {
  Service()->EnregistrerChoixUtilisateur(ACallback, AInfosSecurisationCompte);
}

void TModificationSecurisationCompteServeurBaseUTIAsync::SupprimerSourceConnexionConnue(
    const IPtr<ICallbackStatutOperation>& ACallback, uint32_t ANumeroSourceConnexion) {
  Service()->SupprimerSourceConnexionConnue(ACallback, ANumeroSourceConnexion);
}

void TModificationSecurisationCompteServeurBaseUTIAsync::AffecterMotDePassePersonnalise(
    const IPtr<ICallbackStatutOperation>& ACallback, const TypeMotDePasseOffusque& AMotDePasse) {
  Service()->AffecterMotDePassePersonnalise(ACallback, AMotDePasse);
}

void TModificationSecurisationCompteServeurBaseUTIAsync::ModifierLogin(const IPtr<ICallbackStatutOperation>& ACallback,
                                                                       const TypeLoginOffusque& ALogin) {
  Service()->ModifierLogin(ACallback, ALogin);
}

// The identifier and label arrive already encrypted by the manager, and are passed on as they are.
void TModificationSecurisationCompteServeurBaseUTIAsync::RenommerSourceConnexionConnue(
    const IPtr<ICallbackStatutOperation>& ACallback, TypeGenreSourceConnexion AGenreSource,
    const TypeChaineChiffree& AIdentifiantSysteme, const TypeChaineChiffree& ALibelleSaisi) {
  Service()->RenommerSourceConnexionConnue(ACallback, AGenreSource, AIdentifiantSysteme, ALibelleSaisi);
}

// Without a callback, the caller learns only of a missing base, through the exception.
void TModificationSecurisationCompteServeurBaseUTIAsync::MettreAJourDateDerniereConnexion(
    uint32_t ANumeroSourceConnexion) {
  Service()->MettreAJourDateDerniereConnexion(ANumeroSourceConnexion);
}

// The title and text are forwarded as the manager composed them, and no outcome comes back through
// a callback.
void TModificationSecurisationCompteServeurBaseUTIAsync::CreerNotificationApplicative(const String& ATitre,
                                                                                      const String& AMessage,
                                                                                      bool AAnalyseSecurite) {
  Service()->CreerNotificationApplicative(ATitre, AMessage, AAnalyseSecurite);
}

void TModificationSecurisationCompteServeurBaseUTIAsync::DemanderReinitialisationCodePIN() {
  Service()->DemanderReinitialisationCodePIN();
}

// The answer comes through ACallback, not as a result, so a return from this call says nothing
// about the code.
void TModificationSecurisationCompteServeurBaseUTIAsync::VerifierCodeReinitialisationPIN(
    const TypeMotDePasseOffusque& ACodeReinit, const IPtr<ICallbackVerifierCodeReinitialisationPIN>& ACallback) {
  Service()->VerifierCodeReinitialisationPIN(ACodeReinit, ACallback);
}

// The three flags travel separately, so a password change, a PIN change and the removal of the
// devices can be asked for in any combination.
void TModificationSecurisationCompteServeurBaseUTIAsync::ModificationMotDePassePINSurDemandeSAV(
    const IPtr<ICallbackReinitialisationMdpPin>& ACallback, bool AChangementMotDePasse, bool AChangementCodePIN,
    bool ASuppressionSourcesConnexion) {
  Service()->ModificationMotDePassePINSurDemandeSAV(ACallback, AChangementMotDePasse, AChangementCodePIN,
                                                    ASuppressionSourcesConnexion);
}

}  // namespace ql
