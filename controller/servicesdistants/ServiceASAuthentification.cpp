/*
 * Logs an administration console in by steps, without holding the login's progress in the service:
 * it travels as an encrypted state that the console returns at the next call. InitialiserLogin
 * issues the first state, IdentifierUtilisateur finds the user from a proof of the login,
 * AuthentifierUtilisateur checks a proof of the password, and SeLoguer turns the final state into
 * a session and its token. AuthentificationNecessaire is the shorter path, which issues a state
 * already admitted without password. A state is bound to the caller's connection and to a
 * deadline. The asynchronous service ends the caller's sessions and erases its channel key.
 */
#include "controller/servicesdistants/ServiceASAuthentification.h"

#include <algorithm>
#include <utility>

#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/servicesdistants/ServicesLoginControleur.h"
#include "framework/base/AccesNonAligne.h"
#include "framework/base/Exception.h"
#include "framework/chiffrement/ChiffreurAesGcm.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/ConversionChaine.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/UtilitaireInfoProtection.h"

namespace ql {

QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceASAuthentification)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceASAuthentificationAsync)

namespace {

// Layout of the clear state, little-endian: deadline in bytes 0 to 7, caller in 8 to 23,
// blacklisting identifier in 24 to 39, user in 40 to 43, hosted flag in 44, step in 45, zeros in
// 46 and 47, random bytes from 48 to 71. EcrireEtat and LireEtat must change together with it.
constexpr size_t kTailleEtatLoginConsole = 72;
constexpr size_t kPositionIdSourceConsole = 8;
constexpr size_t kPositionIdBlacklistageConsole = 24;
constexpr size_t kPositionUtilisateurConsole = 40;
constexpr size_t kPositionCasHebergeConsole = 44;
constexpr size_t kPositionEtapeConsole = 45;
constexpr size_t kPositionAleaConsole = 48;
constexpr size_t kTailleCleReponseConsole = 32;

// Writes 16 bytes without a bounds check: the caller's buffer must have that room at ADestination.
void EcrireGuidEtatConsole(uint8_t* ADestination, const TGUID& AGuid) {
  const std::array<uint8_t, 16> octets = AGuid.EnOctets();
  std::copy(octets.begin(), octets.end(), ADestination);
}

TGUID LireGuidEtatConsole(const uint8_t* ASource) {
  std::array<uint8_t, 16> octets{};
  std::copy(ASource, ASource + octets.size(), octets.begin());
  return TGUID::DepuisOctets(octets);
}

// The bits of a set of comparison options, bit n for the option of value n.
uint32_t BitsOptionsComparaisonConsole(const TCompareOptions& AOptions) {
  // The options of value 0 and 3, for example, give 1 + 8 = 9. The loop stops at coStringSort, so
  // an option declared after it would not be reported.
  uint32_t bits = 0;
  for (uint8_t i = 0; i <= static_cast<uint8_t>(coStringSort); ++i)
    if (AOptions.Contient(static_cast<TCompareOption>(i))) bits |= uint32_t{1} << i;
  return bits;
}

// Null when there is no manager or no base, so that callers have a single pointer to test.
const TXiUtilisateur* TableUtilisateursConsole(const IPtr<IGestionBaseUtilisateurs>& AGestion) {
  TBaseXiUTI* base = AGestion ? AGestion->GetBase() : nullptr;
  return base != nullptr ? base->GetTable<TXiUtilisateur>() : nullptr;
}

}  // namespace

// Makes the cipher of the answer given without password. Its key is hexadecimal text in the
// library options, and must decode to exactly 32 bytes, that is 64 digits; with another length, an
// absent key included, the call raises instead of encrypting.
IPtr<IChiffreur> ChiffreurReponseConsoleSansMotDePasse() {
  std::vector<uint8_t> cle =
      HexaEnTableauOctets(OptionsLibrairies().certificatsressources.CleReponseConsoleSansMotDePasse);
  if (cle.size() != kTailleCleReponseConsole) {
    // The decoded bytes are wiped before the exception leaves the function.
    EffacerOctets(cle);
    throw Exception(ChargerChaineRessource(ChiffreurAesGcm_RS_DechiffrementImpossible));
  }
  return Creer<TChiffreurAesGcm>(std::move(cle));
}

// ---- TServiceASAuthentification

TServiceASAuthentification::TServiceASAuthentification(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IInterlocuteur> ACommunication, IPtr<IBlacklistageAdminServeur> ABlacklistage,
    IPtr<IFournisseurIdentiteService> AIdentiteService, IPtr<IInformationApplication> AInformation,
    IPtr<IGestionSessionsUtilisateurs> ASessions, IPtr<IFournisseurDeverrouillageHebergement> ADeverrouillage,
    IPtr<IGestionBaseUtilisateurs> AGestionBase, IPtr<IFournisseurHebergement> AHebergement, uint8_t AModeConsole,
    bool APremiereConnexion, IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FCommunication(std::move(ACommunication)),
      FBlacklistage(std::move(ABlacklistage)),
      FIdentiteService(std::move(AIdentiteService)),
      FInformation(std::move(AInformation)),
      FSessions(std::move(ASessions)),
      FDeverrouillage(std::move(ADeverrouillage)),
      FGestionBase(std::move(AGestionBase)),
      FHebergement(std::move(AHebergement)),
      FModeConsole(AModeConsole),
      FPremiereConnexion(APremiereConnexion),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))),
      FChiffreurEtat(Creer<TChiffreurAesGcm>()) {}

// Gives the login methods their common option word, then replaces that of SeLoguer. The loop
// starts at 3 because the first slots of a description are those of IInterface.
void TServiceASAuthentification::DeclarerProxies() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceASAuthentification>();
  for (int32_t i = 3; i < info->NombreMethodes(); ++i) info->GetMethode(i)->AutorisationsSpeciales = kOptionsLoginConsole;
  // Must follow the loop, which would otherwise overwrite this value.
  info->MethodeParNom(u"SeLoguer")->AutorisationsSpeciales = kOptionsSeLoguerConsole;
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, kTypesClientsConsole, false));
}

// Milliseconds of the clock given to the constructor, or of the system's without one. Deadlines
// are written and compared on this same clock.
int64_t TServiceASAuthentification::Maintenant() { return FHorloge->GetTickCountMs(); }

std::vector<uint8_t> TServiceASAuthentification::EcrireEtat(const TypeEtatLoginConsole& AEtat) {
  // The zero fill also sets bytes 46 and 47, which LireEtat requires to be zero.
  std::vector<uint8_t> octets(kTailleEtatLoginConsole, 0);
  EcrirePetitBoutiste64(octets.data(), static_cast<uint64_t>(AEtat.TickcountMax));
  EcrireGuidEtatConsole(octets.data() + kPositionIdSourceConsole, AEtat.IdSource);
  EcrireGuidEtatConsole(octets.data() + kPositionIdBlacklistageConsole, AEtat.IdBlacklistage);
  EcrirePetitBoutiste32(octets.data() + kPositionUtilisateurConsole, AEtat.IdentUtilisateur);
  octets[kPositionCasHebergeConsole] = AEtat.CasHeberge ? 1 : 0;
  octets[kPositionEtapeConsole] = static_cast<uint8_t>(AEtat.Etape);
  // The last 72 - 48 = 24 bytes are random, so two states with the same fields still differ.
  // LireEtat ignores them.
  GenererAleatoire(octets.data() + kPositionAleaConsole, kTailleEtatLoginConsole - kPositionAleaConsole);
  return octets;
}

// Checks the length, step, filler bytes and hosted flag before it fills any field; on false AEtat
// holds its default values.
bool TServiceASAuthentification::LireEtat(std::span<const uint8_t> AOctets, TypeEtatLoginConsole& AEtat) {
  AEtat = TypeEtatLoginConsole();
  if (AOctets.size() != kTailleEtatLoginConsole) return false;
  const uint8_t etape = AOctets[kPositionEtapeConsole];
  // AdmisSansMotDePasse is the upper bound of the accepted steps: a step added after it in the
  // enumeration would be refused until this test is changed.
  if (etape > static_cast<uint8_t>(TypeEtapeLoginConsole::AdmisSansMotDePasse) ||
      AOctets[kPositionEtapeConsole + 1] != 0 || AOctets[kPositionEtapeConsole + 2] != 0 ||
      AOctets[kPositionCasHebergeConsole] > 1)
    return false;
  AEtat.TickcountMax = static_cast<int64_t>(LirePetitBoutiste64(AOctets.data()));
  AEtat.IdSource = LireGuidEtatConsole(AOctets.data() + kPositionIdSourceConsole);
  AEtat.IdBlacklistage = LireGuidEtatConsole(AOctets.data() + kPositionIdBlacklistageConsole);
  AEtat.IdentUtilisateur = LirePetitBoutiste32(AOctets.data() + kPositionUtilisateurConsole);
  AEtat.CasHeberge = AOctets[kPositionCasHebergeConsole] != 0;
  AEtat.Etape = static_cast<TypeEtapeLoginConsole>(etape);
  return true;
}

void TServiceASAuthentification::BloquerAppelant() {
  // For as long as the process runs: the caller's identifier is its
  // connection's, and a new connection starts a new login.
  InterlocuteurRouteur(FCommunication)
      .BloquerSource(FCommunication->GetIdAppelant(), 0,
                     ChargerChaineRessource(ServicesLoginControleur_RS_AuthentificationInterdite));
}

// Makes an encrypted state for the present caller; an empty result means refused, and callers must
// test for it. A caller whose route yields no blacklisting identifier, or a null one, is blocked
// as well, while one the blacklist turns down just gets the empty result.
std::vector<uint8_t> TServiceASAuthentification::CreerDonneesOpaques(uint32_t AIdentUtilisateur, bool ACasHeberge,
                                                                     TypeEtapeLoginConsole AEtape) {
  const TGUID appelant = FCommunication->GetIdAppelant();
  const std::vector<TypeInfoEtapeItineraire> itineraire = InterlocuteurRouteur(FCommunication).ItineraireVers(appelant);
  TGUID idBlacklistage{};
  const IPtr<IRefJsonObject> info = InfoProtectionAppelant(itineraire);
  if (!info || !TUtilitaireInfoProtection::TryGetIDBlackListage(info.Get(), idBlacklistage) ||
      idBlacklistage.EstNul()) {
    BloquerAppelant();
    return {};
  }
  // Without a blacklist service this check is skipped and the state is issued.
  if (FBlacklistage && !FBlacklistage->DemandeAutorisee(idBlacklistage, itineraire)) return {};
  TypeEtatLoginConsole etat;
  // The period starts again at each state issued, so every step of the login has the full
  // duration, not a share of one total.
  etat.TickcountMax = Maintenant() + kDureeValiditeEtatLoginConsoleMs;
  etat.IdSource = appelant;
  etat.IdBlacklistage = idBlacklistage;
  etat.IdentUtilisateur = AIdentUtilisateur;
  etat.CasHeberge = ACasHeberge;
  etat.Etape = AEtape;
  std::vector<uint8_t> clair = EcrireEtat(etat);
  std::vector<uint8_t> chiffre = FChiffreurEtat->Chiffrer(clair);
  // The clear copy is wiped as soon as the encrypted one exists.
  EffacerOctets(clair);
  return chiffre;
}

// Carries over the user, the hosted flag and the step alone. Deadline, caller and blacklisting
// identifier are worked out again, so a renewal also asks the blacklist again and can come back
// empty.
std::vector<uint8_t> TServiceASAuthentification::RenouvelerDonneesOpaques(const TypeEtatLoginConsole& AEtat) {
  return CreerDonneesOpaques(AEtat.IdentUtilisateur, AEtat.CasHeberge, AEtat.Etape);
}

// Decrypts and checks a state handed back by the console. A state that cannot be decrypted, is
// malformed, has expired or was issued to another connection resets AEtat and blocks the caller,
// so the methods that call this just return on false.
bool TServiceASAuthentification::LireEtatAppelant(const std::vector<uint8_t>& ADonneesOpaques,
                                                  TypeEtatLoginConsole& AEtat) {
  std::vector<uint8_t> clair;
  // The tag is checked before any field is read.
  const bool lu = FChiffreurEtat->EssayerDechiffrer(ADonneesOpaques, clair) && LireEtat(clair, AEtat);
  // Wiped on success and on failure alike; the fields needed are already in AEtat.
  EffacerOctets(clair);
  // The deadline itself is still accepted: a state whose TickcountMax is 5000 passes at tick 5000
  // and fails at 5001.
  if (lu && AEtat.TickcountMax >= Maintenant() && AEtat.IdSource == FCommunication->GetIdAppelant()) return true;
  AEtat = TypeEtatLoginConsole();
  BloquerAppelant();
  return false;
}

// Answers whether the console can be admitted without a password. An empty result means it cannot:
// no table, no usable hosted user, a valid super administrator who must log in normally, or a
// caller refused a state. Otherwise the result is the encrypted answer, and ADonneesOpaques holds
// a state to pass straight to SeLoguer.
std::vector<uint8_t> TServiceASAuthentification::AuthentificationNecessaire(bool ACasHeberge,
                                                                            std::vector<uint8_t>& ADonneesOpaques) {
  QL_VERIFIER_SEQUENCE(FSequence);
  ADonneesOpaques.clear();
  // A request for the hosted case raises unless the installation is hosted and its special
  // unlocking is active; it does not fall back to the ordinary case.
  if (ACasHeberge && (!FHebergement || !FHebergement->EstHeberge() ||
                      GetModeDeverrouillageSpecialHebergement() != MDSH_Quorlane))
    throw Exception(ChargerChaineRessource(ServiceASAuthentification_RS_ClientNonHeberge));
  const TXiUtilisateur* table = TableUtilisateursConsole(FGestionBase);
  if (table == nullptr) return {};
  uint32_t valeur = 0;
  TypeReponseAuthentificationASUtilisateur reponse;
  if (ACasHeberge) {
    // In the hosted case the state keeps the record number of the user while the answer carries
    // its identifier; SeLoguer makes the same conversion from the state.
    valeur = table->GetNumeroSPR();
    if (valeur == 0 || table->Contenu(valeur) == nullptr) return {};
    reponse.IdentUtilisateur = table->GetIdent(valeur);
  } else {
    // One valid super administrator is enough to close this path outside the hosted case.
    if (table->ExisteSuperAdministrateurValide(true)) return {};
    // These two values are reserved identifiers, not record numbers. SeLoguer recognises them
    // before it looks in the table: it opens a session for the first-connection one and refuses
    // the other.
    valeur = FPremiereConnexion ? kIdentAdministrateurPremiereConnexion : kIdentAdministrateurReserve;
    reponse.IdentUtilisateur = valeur;
    reponse.NecessiteCreationSuperAdministrateur = FPremiereConnexion;
  }
  ADonneesOpaques = CreerDonneesOpaques(valeur, ACasHeberge, TypeEtapeLoginConsole::AdmisSansMotDePasse);
  // Tested before the channel key is issued, so a refused caller gets no key.
  if (ADonneesOpaques.empty()) return {};
  reponse.SecretChiffrement = EmettreCleCanalAppelant(FCommunication);
  std::vector<uint8_t> clair = EncoderReponseAuthentification(reponse);
  std::vector<uint8_t> chiffre = ChiffreurReponseConsoleSansMotDePasse()->Chiffrer(clair);
  EffacerOctets(clair);
  // The channel key remains in the encrypted answer; the local copies in clair and in reponse are
  // wiped.
  EffacerOctets(reponse.SecretChiffrement);
  return chiffre;
}

// Starts a login with user 0 at step Demarre, the pair that IdentifierUtilisateur insists on.
// Empty when the caller is refused a state.
std::vector<uint8_t> TServiceASAuthentification::InitialiserLogin() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return CreerDonneesOpaques(0, false, TypeEtapeLoginConsole::Demarre);
}

// Finds the user without receiving the login in clear: the console encrypts the state it was
// handed with a key derived from the login, and each user's login is tried until one explains the
// answer. The cost therefore grows with the number of users.
TypeReponseIdentificationUtilisateur TServiceASAuthentification::IdentifierUtilisateur(
    std::vector<uint8_t>& ADonneesOpaquesLogin, const std::vector<uint8_t>& AReponseDefiIdentification) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TypeReponseIdentificationUtilisateur reponse;
  TypeEtatLoginConsole etat;
  if (!LireEtatAppelant(ADonneesOpaquesLogin, etat)) return reponse;
  // Identification is accepted from a starting state alone; presenting one that already names a
  // user, or is at a later step, blocks the caller.
  if (etat.IdentUtilisateur != 0 || etat.Etape != TypeEtapeLoginConsole::Demarre) {
    BloquerAppelant();
    return reponse;
  }
  // The challenge is the state the console was handed.
  const std::vector<uint8_t>& defi = ADonneesOpaquesLogin;
  // Stays 0 when no login matches or when the matching user has an empty password; both cases then
  // take the same path below.
  uint32_t trouve = 0;
  if (const TXiUtilisateur* table = TableUtilisateursConsole(FGestionBase)) {
    TypeParcoursNumerosXi parcours;
    table->InitialiserParcours(parcours);
    while (parcours.Suivant()) {
      const TypeUtilisateur* utilisateur = table->Contenu(parcours.Courant);
      if (utilisateur == nullptr ||
          !ChiffreurDepuisLogin(utilisateur->SecretAuthentification.Login)->EstChiffrementDe(defi,
                                                                                              AReponseDefiIdentification))
        continue;
      // The first match ends the walk; without a password it is none.
      if (!utilisateur->SecretAuthentification.EstUnMotDePasseVide()) {
        trouve = parcours.Courant;
        const TypeSecretAuthentification& secret = utilisateur->SecretAuthentification;
        // These settings and the salt let the console derive the same password print as the one
        // stored for the user.
        reponse.ModeComparaisonLogin = BitsOptionsComparaisonConsole(secret.Login.ModeComparaison);
        reponse.ModeComparaisonMotDePasse = BitsOptionsComparaisonConsole(secret.GetModeComparaisonMotDePasse());
        reponse.AleaPourEmpreinteMotDePasse = secret.GetAlea().GetValeurHexa();
      }
      break;
    }
  }
  // When a user is found the state moves to Identifie with the record number. Otherwise it is
  // renewed still at Demarre with user 0, so the console can try another login with it.
  if (trouve != 0) {
    etat.IdentUtilisateur = trouve;
    etat.Etape = TypeEtapeLoginConsole::Identifie;
    // Overwrites the challenge that defi refers to, which is possible because the walk over the
    // users has ended.
    ADonneesOpaquesLogin = RenouvelerDonneesOpaques(etat);
    return reponse;
  }
  // Shaped as a good answer, so that a console cannot tell an unknown login.
  ADonneesOpaquesLogin = RenouvelerDonneesOpaques(etat);
  reponse.ModeComparaisonLogin = BitsOptionsComparaisonConsole(TCompareOptions{coIgnoreCase});
  reponse.ModeComparaisonMotDePasse = 0;
  reponse.AleaPourEmpreinteMotDePasse = TypeMotDePasseOffusque(CreerGUID().EnTexte()).GetValeurHexa();
  // A login that matches is not reported here: its outcome is known in AuthentifierUtilisateur,
  // which reports success or failure itself.
  if (FBlacklistage) FBlacklistage->ResultatLogin(etat.IdBlacklistage, false);
  return reponse;
}

// Checks that the console encrypted the current state with a key derived from both the login and
// the password print. The answer, with the user's identifier and the channel key, is encrypted
// with that same key, so a console needs the password to read it. An empty result means failure.
std::vector<uint8_t> TServiceASAuthentification::AuthentifierUtilisateur(
    std::vector<uint8_t>& ADonneesOpaquesLogin, const std::vector<uint8_t>& AReponseDefiAuthentification) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TypeEtatLoginConsole etat;
  if (!LireEtatAppelant(ADonneesOpaquesLogin, etat)) return {};
  // A state at another step gets an empty answer, without a block and without a failure reported
  // to the blacklist.
  if (etat.Etape != TypeEtapeLoginConsole::Identifie || etat.IdentUtilisateur == 0) return {};
  const TXiUtilisateur* table = TableUtilisateursConsole(FGestionBase);
  // The user is read again because the base may have changed since the identification; a user gone
  // meanwhile counts as a failed login.
  const TypeUtilisateur* utilisateur = table != nullptr ? table->Contenu(etat.IdentUtilisateur) : nullptr;
  std::vector<uint8_t> resultat;
  if (utilisateur != nullptr) {
    const TypeSecretAuthentification& secret = utilisateur->SecretAuthentification;
    const IPtr<IChiffreur> chiffreur = ChiffreurDepuisLoginEtMotDePasse(secret.Login, secret.EmpreinteNumerique_);
    if (chiffreur->EstChiffrementDe(ADonneesOpaquesLogin, AReponseDefiAuthentification)) {
      etat.Etape = TypeEtapeLoginConsole::Authentifie;
      // The new state comes first: if the caller is refused one, no channel key is issued and the
      // login fails despite the right password.
      std::vector<uint8_t> nouvelles = RenouvelerDonneesOpaques(etat);
      if (!nouvelles.empty()) {
        TypeReponseAuthentificationASUtilisateur reponse;
        reponse.IdentUtilisateur = table->GetIdent(etat.IdentUtilisateur);
        reponse.SecretChiffrement = EmettreCleCanalAppelant(FCommunication);
        std::vector<uint8_t> clair = EncoderReponseAuthentification(reponse);
        resultat = chiffreur->Chiffrer(clair);
        EffacerOctets(clair);
        EffacerOctets(reponse.SecretChiffrement);
        // ADonneesOpaquesLogin is replaced on success alone. After a wrong password the console
        // still holds its state at Identifie, usable until its deadline.
        ADonneesOpaquesLogin = std::move(nouvelles);
      }
    }
  }
  // Success here means that an answer was produced, so a right proof whose state could not be
  // renewed is reported as a failure.
  if (FBlacklistage) FBlacklistage->ResultatLogin(etat.IdBlacklistage, !resultat.empty());
  return resultat;
}

// Decides whether the user of record number ANumero may open this console, by the console's mode,
// and sets AMessageRefus when not.
bool TServiceASAuthentification::UtilisateurAdmis(uint32_t ANumero, bool ACasHeberge, String& AMessageRefus) {
  TBaseXiUTI* base = FGestionBase ? FGestionBase->GetBase() : nullptr;
  const TXiUtilisateur* table = base != nullptr ? base->GetTable<TXiUtilisateur>() : nullptr;
  const TypeUtilisateur* utilisateur = table != nullptr ? table->Contenu(ANumero) : nullptr;
  // Past this test base is not null either, which the table lookups below rely on.
  if (utilisateur == nullptr) {
    AMessageRefus = ChargerChaineRessource(ServiceASAuthentification_RS_DroitsInsuffisants);
    return false;
  }
  // The hosted case passes over the ban on connecting, but still has to satisfy the mode's test
  // below.
  if (!ACasHeberge && TXiUtilisateur::EstConnexionInterdite(*utilisateur)) {
    AMessageRefus = ChargerChaineRessource(ServiceASAuthentification_RS_CompteDesactive);
    return false;
  }
  // Refused unless a mode grants it: an unknown mode ends at the default branch with admis still
  // false.
  bool admis = false;
  switch (FModeConsole) {
    case kModeConsoleAdministrateursBase:
      admis = utilisateur->FonctionsUtilisateur.Contient(FU_AdminBasePotentiel);
      break;
    case kModeConsoleAdministrateursServeur: {
      // The data server this service stands for, by the application's kind.
      uint32_t serveurDonnees = 0;
      // Without an identity, without application information or for another kind of application,
      // serveurDonnees stays 0 and the test after the switch falls back to the base
      // administrators.
      const String guid = FIdentiteService ? FIdentiteService->GetGUIDService() : String();
      if (!guid.empty() && FInformation) {
        switch (FInformation->GenreApplication()) {
          case KAP_ServeurDonnees:
            // A data server is looked up directly by its own identifier.
            serveurDonnees = base->GetTable<TXiServeurDonnees>()->ChercherNumeroParGUID(guid);
            break;
          case KAP_ServeurHttp:
          case KAP_ServiceWeb:
          case KAP_ClientEchangeData: {
            const TXiServeurSecondaire* secondaires = base->GetTable<TXiServeurSecondaire>();
            // The other kinds are secondary servers: the identifier gives the secondary server's
            // record, and that record gives the data server it depends on. One that is not found
            // leaves serveurDonnees at 0.
            const uint32_t secondaire = secondaires->ChercherNumeroParGUID(guid);
            const TypeServeurSecondaire* serveur = secondaire != 0 ? secondaires->Contenu(secondaire) : nullptr;
            if (serveur != nullptr) serveurDonnees = serveur->NumeroServeurDonnees;
            break;
          }
          default:
            break;
        }
      }
      // With data server 4, for example, the user must be assigned as administrator of server 4;
      // with 0, the right to administer the base is required instead.
      admis = serveurDonnees != 0
                  ? base->GetTable<TXiAffectationUtilisateur>()->EstAdministrateurServeurDonnees(ANumero, serveurDonnees)
                  : utilisateur->FonctionsUtilisateur.Contient(FU_AdminBasePotentiel);
      break;
    }
    case kModeConsoleSuperAdministrateurs:
      admis = utilisateur->FonctionsUtilisateur.Contient(FU_SuperAdministrateur);
      break;
    default:
      break;
  }
  if (!admis) AMessageRefus = ChargerChaineRessource(ServiceASAuthentification_RS_DroitsInsuffisants);
  return admis;
}

// Last step: turns an authenticated or admitted state into a session. On false, AMessageRefus
// explains a refusal of rights; it stays empty when the state itself was rejected, in which case
// the caller has also been blocked.
bool TServiceASAuthentification::SeLoguer(const std::vector<uint8_t>& ADonneesOpaquesLogin, String& AJetonObtenu,
                                          String& AMessageRefus) {
  QL_VERIFIER_SEQUENCE(FSequence);
  AJetonObtenu.clear();
  AMessageRefus.clear();
  TypeEtatLoginConsole etat;
  if (!LireEtatAppelant(ADonneesOpaquesLogin, etat)) return false;
  uint32_t ident = 0;
  if (etat.Etape == TypeEtapeLoginConsole::AdmisSansMotDePasse &&
      etat.IdentUtilisateur == kIdentAdministrateurReserve) {
    // The controller gives this administrator no right: no session.
    AMessageRefus = ChargerChaineRessource(ServiceASAuthentification_RS_DroitsInsuffisants);
    return false;
  }
  if (etat.Etape == TypeEtapeLoginConsole::AdmisSansMotDePasse &&
      etat.IdentUtilisateur == kIdentAdministrateurPremiereConnexion) {
    // This identifier stands for no record in the table, so it is used as it is and
    // UtilisateurAdmis is not asked.
    ident = etat.IdentUtilisateur;
  } else if ((etat.Etape == TypeEtapeLoginConsole::Authentifie ||
              (etat.Etape == TypeEtapeLoginConsole::AdmisSansMotDePasse && etat.CasHeberge)) &&
             etat.IdentUtilisateur != 0) {
    // The rights are checked at this point, not at authentication, so they are those the user has
    // when the session opens.
    if (!UtilisateurAdmis(etat.IdentUtilisateur, etat.CasHeberge, AMessageRefus)) return false;
    // The table needs no null test here: UtilisateurAdmis has just found the user in it. The
    // session takes the identifier, not the record number.
    ident = TableUtilisateursConsole(FGestionBase)->GetIdent(etat.IdentUtilisateur);
  } else {
    // Nobody proved who he is: a started or identified-only state.
    BloquerAppelant();
    return false;
  }
  OuvrirSessionConsole(ident, AJetonObtenu);
  return true;
}

// Looks for a direct link to the user base first, then for one through a relay. ADirect tells
// which was found; the result can be null, and ADirect is then false.
IPtr<IInterlocuteur> TServiceASAuthentification::InterlocuteurBaseUtilisateurs(bool& ADirect) {
  ADirect = false;
  if (IPtr<IInterlocuteur> direct = ChercherInterlocuteurParRoles(kRolesInterlocuteurBaseConsole)) {
    ADirect = true;
    return direct;
  }
  return ChercherInterlocuteurParRolesViaIntermediaire(kRolesInterlocuteurBaseConsole, kRolesRelaisBaseConsole);
}

// Asks the login service of the user base for a token, and makes a new identifier when that
// service is absent, is of another class or fails. The result is therefore not a null identifier,
// and a login that has got this far is not lost for want of that service.
TGUID TServiceASAuthentification::JetonSessionConsole(uint32_t AIdentUtilisateur,
                                                      const IPtr<IInformationApplication>& AApplication) {
  bool direct = false;
  const IPtr<IInterlocuteur> base = InterlocuteurBaseUtilisateurs(direct);
  TListeProxiesServicesInvocables* services = base ? base->GetServices() : nullptr;
  IPtr<IInterface> service;
  if (services == nullptr || !services->TryGetServiceDeGuid(IServiceLoginQuorlane::IID, service)) return CreerGUID();
  auto* login = dynamic_cast<TServiceLoginQuorlane*>(service.Get());
  if (login == nullptr) return CreerGUID();
  TGUID jeton{};
  try {
    // A session there only when the user base is another process's.
    // The user proved who he is to this service: no right check there.
    login->DelivrerJetonLogin(gsClientExecutable, AApplication ? AApplication->Produit() : PQL_NONASSIGNE,
                              AApplication ? AApplication->GenreApplication() : KAP_Monoposte, DemandeModif,
                              AutoriseModif, 0, AIdentUtilisateur, PL_Quorlane, ML_ModeAdministratif, true, !direct,
                              String(), jeton);
  } catch (const Exception&) {
    // Drops whatever the failed call may have left in jeton, so that the last line replaces it.
    jeton = TGUID{};
  }
  return jeton.EstNul() ? CreerGUID() : jeton;
}

// Opens the session under the token returned to the console: AJetonObtenu is the text of the same
// identifier as IdSession.
void TServiceASAuthentification::OuvrirSessionConsole(uint32_t AIdentUtilisateur, String& AJetonObtenu) {
  const TGUID appelant = FCommunication->GetIdAppelant();
  uint32_t options = 0;
  const IPtr<IInformationApplication> app = InfoApplicationVers(FCommunication, appelant, options);
  const TGUID jeton = JetonSessionConsole(AIdentUtilisateur, app);
  AJetonObtenu = jeton.EnTexte();
  // Without a session manager the console still receives its token, but no session is created
  // here.
  if (!FSessions) return;
  TypeCreationSessionClientExecutable creation;
  // When the caller's application is unknown, the product, kind and version keep the default
  // values of the structure.
  if (app) {
    creation.Produit = app->Produit();
    creation.GenreApplication = app->GenreApplication();
    creation.Version = app->GetVersion();
  }
  creation.ConnexionDirecte = false;
  creation.IdSession = jeton;
  creation.IdInterlocuteur = appelant;
  creation.Interlocuteur = FCommunication;
  creation.Acces.StatutDemande = static_cast<uint8_t>(DemandeModif);
  creation.Acces.Statut = AutoriseModif;
  creation.Acces.GenreUtilisateur = 0;
  creation.Acces.IdentUtilisateur = static_cast<int32_t>(AIdentUtilisateur);
  creation.Acces.Protocole = static_cast<uint8_t>(PL_Quorlane);
  static_cast<void>(FSessions->CreerSessionClientExecutable(creation));  // kept by the manager
}

TypeModeDeverrouillageSpecialHebergement TServiceASAuthentification::GetModeDeverrouillageSpecialHebergement() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FDeverrouillage && FDeverrouillage->EstActif() ? MDSH_Quorlane : MDSH_Aucun;
}

// Tells three situations apart: no link to the user base, a link whose base is inactive or has no
// users yet, and a base ready for logins.
TypeEtatBaseUtilisateurPrete TServiceASAuthentification::BaseUtilisateursPrete() {
  QL_VERIFIER_SEQUENCE(FSequence);
  bool direct = false;
  const IPtr<IInterlocuteur> base = InterlocuteurBaseUtilisateurs(direct);
  if (!base) return EBUP_NonConnecte;
  const TXiUtilisateur* table = TableUtilisateursConsole(FGestionBase);
  if (base->EstActif() && table != nullptr) {
    TypeParcoursNumerosXi parcours;
    table->InitialiserParcours(parcours);
    // One step of the walk is enough to show that the table is not empty; an open but empty table
    // still counts as waiting.
    if (parcours.Suivant()) return EBUP_Prete;
  }
  return EBUP_EnAttente;
}

// ---- TServiceASAuthentificationAsync

TServiceASAuthentificationAsync::TServiceASAuthentificationAsync(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IInterlocuteur> ACommunication, IPtr<IGestionSessionsUtilisateurs> ASessions)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FCommunication(std::move(ACommunication)),
      FSessions(std::move(ASessions)) {}

void TServiceASAuthentificationAsync::DeclarerProxies() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceASAuthentificationAsync>();
  info->MethodeParNom(u"SeDeloguer")->AutorisationsSpeciales = kOptionsLoginConsole;
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, kTypesClientsConsole, true));
}

// Closes the sessions tied to the caller's connection, then erases its channel key.
void TServiceASAuthentificationAsync::SeDeloguer() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FSessions)
    static_cast<void>(FSessions->FermerSessionsInterlocuteur(FCommunication->GetIdAppelant(), FCommunication, {}));
  // Outside the test above, so the key is erased even without a session manager.
  EffacerCleCanalAppelant(FCommunication);
}

}  // namespace ql
