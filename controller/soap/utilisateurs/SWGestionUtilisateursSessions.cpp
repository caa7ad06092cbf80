// The operations of the port GestionUtilisateurs through which the hosting
// console logs its users in: credentials checked against the user base (the
// login blacklisting counting the outcomes), sessions opened and closed in
// the controller's session manager and told to the interlocutor of role 8,
// the first super administrator of an empty base, and the protocol of the
// one-time certificate-download password.
//
// Session identifiers are bearer tokens: every session opened here gets a
// new identifier drawn by the session manager from the cryptographic
// generator; none is ever taken from the caller. Passwords and credentials
// received are never journalled or traced (the blacklisting journals the
// login only).
#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"
#include "comm/notifications/ImplNotifCP_SessionConsoleHeb.h"
#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/contrats/I_ServiceUtilisateur.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "controller/messagerie/UtilitaireCP_EMailUtilisateurs.h"
#include "controller/soap/utilisateurs/SWGestionUtilisateurs.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/base/Exception.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/sessions/I_QuiUtilisateurUTI.h"
#include "framework/invocation/sessions/Qui.h"
#include "framework/valeurs/Horodatage.h"
#include "security/motsdepasse/UtilitaireMotDePasse.h"

namespace ql {

QL_RESOURCESTRING(SWGestionUtilisateurs_RS_CompteSuspendu,
                  u"Votre compte est temporairement suspendu suite à de nombreux échecs d'authentification.")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_CompteDesactive, u"Votre compte a été désactivé.")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_SuspenduPour_D,
                  u"Suite à de trop nombreux échec d'authentifications, votre compte est suspendu pour %d minutes.")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_IdentificationImpossible,
                  u"Les données renseignées n'ont pas permis de vous identifier.\r\nVeuillez recommencer.")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_SansDroitAccesConsole,
                  u"Vous ne possédez pas le droit d'accès à la console d'hébergement.")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_AdministrateurDAucunPlanning,
                  u"Vous n'êtes administrateur d'aucun planning")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_CleAutorisationIncorrecte, u"Clé d'autorisation incorrecte")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_CleAutorisationObsolete, u"Clé d'autorisation obsolète")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_SansResponsableHebergement,
                  u"Appel CreerSessionPourResponsableHebergement alors que "
                  u"NecessiteCreationPremierSuperAdministrateur retourne TRUE")
QL_RESOURCESTRING(SWGestionUtilisateurs_RS_FermetureSessionAutrui,
                  u"Seul un super administrateur peut fermer la session d'un autre utilisateur")

namespace {

// The role of the interlocutor told of the hosting console's sessions.
constexpr uint32_t kRoleInterlocuteurSessionsConsoleHeb = 8;
// How long a certificate-download password is accepted, in whole minutes.
constexpr int64_t kMinutesValiditeCleAutorisation = 15;
constexpr int64_t kMillisecondesParMinute = 60000;
// The display format of GetNomAffiche: title, first name and name.
constexpr uint8_t kFormatNomAfficheAdministrateur = 5;

// The notification invoker of the interlocutor of role 8; raises
// "Interlocuteur non trouvé." without one.
INotifCPSessionConsoleHeb& NotificationSessionsConsoleHeb(IPtr<INotifCPSessionConsoleHeb>& AGarde) {
  const IPtr<IInterlocuteur> interlocuteur = GetInterlocuteurParRoles(kRoleInterlocuteurSessionsConsoleHeb);
  TGestionnaireInvocateursMultiplesCS* notifications = interlocuteur->GetNotificationsCS();
  if (notifications == nullptr) throw Exception(ChargerChaineRessource(I_GestionnaireInterlocuteurs_RS_InterlocuteurNonTrouve));
  AGarde = notifications->GetInvocateur<INotifCPSessionConsoleHeb>()->InvocateurDe<INotifCPSessionConsoleHeb>();
  return *AGarde;
}

}  // namespace

void TSWGestionUtilisateurs::SetHorlogeUtc(THorlogeUtc AHorloge) { FHorlogeUtc = std::move(AHorloge); }

// ---- Authentication

std::unique_ptr<TInfosPourConnexionExterne> TSWGestionUtilisateurs::AuthentifierPourConsoleHebergement(
    const TypeLoginOffusque& ALogin, const TypeMotDePasseOffusque& AMotDePasse, const String& ALoginSaisi) const {
  // Present in every controller: its absence stops the registration.
  IBlacklistageParLogin& blacklistage = *Composants().BlacklistageParLogin;
  if (!blacklistage.LoginAutorise(ALogin))
    throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_CompteSuspendu));
  const TXiUtilisateur& utilisateurs = Utilisateurs();
  const uint32_t numero = utilisateurs.ChercherNumeroPourAuthentification(ALogin);
  const TypeUtilisateur* utilisateur = numero != 0 ? utilisateurs.Contenu(numero) : nullptr;
  // An unknown login, or an account without a password, is checked against
  // the dummy secret: the same work, time and answer as a wrong password.
  const bool avecMotDePasse = utilisateur != nullptr && utilisateur->SecretAuthentification.EstUnMotDePasseNonVide();
  const TypeSecretAuthentification& secret =
      avecMotDePasse ? utilisateur->SecretAuthentification : SecretAuthentificationFictif();
  const bool verifie = secret.VerifierMotDePasse(AMotDePasse) && avecMotDePasse;
  if (!verifie) {
    uint32_t dureeMs = 0;
    blacklistage.SignalerEchec(ALogin, dureeMs);
    if (dureeMs > 0)
      throw Exception(Format(SWGestionUtilisateurs_RS_SuspenduPour_D, static_cast<int32_t>(dureeMs / 60000)));
    throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_IdentificationImpossible));
  }
  blacklistage.SignalerSucces(ALogin);
  if (TXiUtilisateur::EstConnexionInterdite(*utilisateur))
    throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_CompteDesactive));
  auto infos = std::make_unique<TInfosPourConnexionExterne>();
  infos->EstGroupeAdmin = utilisateur->FonctionsUtilisateur.Contient(FU_AdminBasePotentiel);
  infos->EstSPR = TXiUtilisateur::EstSuperAdministrateur(*utilisateur);
  infos->NomUtilisateur = utilisateur->Nom.empty() ? ALoginSaisi : utilisateur->Nom + u" " + utilisateur->Prenom;
  infos->IdentUtilisateur = utilisateur->Ident;
  return infos;
}

uint32_t TSWGestionUtilisateurs::AuthentifierHexa(const String& ALoginChiffre, const String& AMotDePasseChiffre,
                                                  bool AAvecAccesConsole) const {
  const TypeLoginOffusque login = TypeLoginOffusque::CreateHexa(ALoginChiffre);
  const TypeMotDePasseOffusque motDePasse = TypeMotDePasseOffusque::CreateHexa(AMotDePasseChiffre);
  String loginSaisi = login.EstDefinie() ? login.GetValeur() : String();
  const uint32_t ident = AuthentifierPourConsoleHebergement(login, motDePasse, loginSaisi)->IdentUtilisateur;
  const uint32_t numero = NumeroUtilisateur(ident);
  if (AAvecAccesConsole) VerifierAccesConsoleHebergement(numero);
  return numero;
}

void TSWGestionUtilisateurs::VerifierAccesConsoleHebergement(uint32_t ANumero) const {
  if (!Utilisateurs().GetArticle(ANumero).AutorisationAccesConsoleHebergement)
    throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_SansDroitAccesConsole));
}

TInfosPourConnexionExterne* TSWGestionUtilisateurs::GetConnexionExterneAutorisee(const String& ALogin,
                                                                                const String& AMotDePasse) {
  return AuthentifierPourConsoleHebergement(TypeLoginOffusque(ALogin), TypeMotDePasseOffusque(AMotDePasse), ALogin)
      .release();
}

uint32_t TSWGestionUtilisateurs::VerifierAccesUrlConsoleHebergement(const String& ALoginChiffre,
                                                                    const String& AMotDePasseChiffre) {
  return Utilisateurs().GetIdent(AuthentifierHexa(ALoginChiffre, AMotDePasseChiffre, true));
}

// ---- Sessions

IPtr<ISessionUtilisateur> TSWGestionUtilisateurs::CreerSessionConsoleHebergement(uint32_t AIdent,
                                                                                bool ACourante) const {
  TypeDescripteurAcces acces;
  // A session of the HTTP administration, of a user of the base (or of the
  // first connection's administrator, whose reserved ident the who-object
  // makers recognise).
  acces.StatutDemande = static_cast<uint8_t>(KAP_AdminServeurHttp);
  acces.GenreUtilisateur = 0;
  acces.IdentUtilisateur = static_cast<int32_t>(AIdent);
  // The null identifier: the manager draws a new one.
  return Composants().GestionSessionsUtilisateurs->CreerSessionClientHttp(TGUID{}, TGUID{}, nullptr, acces, ACourante,
                                                                          String());
}

std::unique_ptr<TInfosSessionUtilisateur> TSWGestionUtilisateurs::OuvrirSessionConsoleHebergement(
    uint32_t AIdent, bool ACourante) const {
  const TGUID idSession = CreerSessionConsoleHebergement(AIdent, ACourante)->GetIdSession();
  // The session stays open when no interlocutor can be told.
  IPtr<INotifCPSessionConsoleHeb> garde;
  NotificationSessionsConsoleHeb(garde).CreationSessionUtilisateur(idSession, AIdent);
  auto infos = std::make_unique<TInfosSessionUtilisateur>();
  infos->IdSession = idSession.EnTexte();
  infos->IdentUtilisateur = AIdent;
  return infos;
}

TInfosSessionUtilisateur* TSWGestionUtilisateurs::VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur(
    const String& ALoginChiffre, const String& AMotDePasseChiffre) {
  const uint32_t numero = AuthentifierHexa(ALoginChiffre, AMotDePasseChiffre, true);
  return OuvrirSessionConsoleHebergement(Utilisateurs().GetIdent(numero), false).release();
}

TInfosSessionUtilisateur* TSWGestionUtilisateurs::CreerSessionPourResponsableHebergement() {
  const TXiUtilisateur& utilisateurs = Utilisateurs();
  const uint32_t numero = utilisateurs.GetNumeroSPR();
  if (numero == 0) throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_SansResponsableHebergement));
  return OuvrirSessionConsoleHebergement(utilisateurs.GetIdent(numero), false).release();
}

TInfosSessionUtilisateur* TSWGestionUtilisateurs::CreerSessionPourCreationPremierSuperAdministrateur() {
  // The access check lets this through only while the base has no super
  // administrator able to log in.
  return OuvrirSessionConsoleHebergement(static_cast<uint32_t>(kIdentAdminServeurPremiereConnexion), false).release();
}

bool TSWGestionUtilisateurs::SessionCouranteDeSuperAdministrateur() const {
  IPtr<ISessionUtilisateur> session;
  Composants().GestionSessionsUtilisateurs->GetAccesseurSessionCourante()->GetSessionCourante(session);
  IPtr<IQuiUtilisateurUTI> qui;
  if (!session || !Supports<IQuiUtilisateurUTI>(session->GetQui(), qui)) return false;
  const TXiUtilisateur& utilisateurs = Utilisateurs();
  const uint32_t numero = utilisateurs.ChercherNumeroParIdent(qui->GetIdent());
  return numero != 0 && utilisateurs.EstSuperAdministrateurParNumero(numero) &&
         !utilisateurs.GetFonctions(numero).Contient(FU_Supprime) && !utilisateurs.EstConnexionInterditeParNumero(numero);
}

void TSWGestionUtilisateurs::FermerSessionConsoleHebergement(const String& AIdSession) {
  const TGUID idSession = TGUID::DepuisTexte(AIdSession);
  IGestionSessionsUtilisateurs& sessions = *Composants().GestionSessionsUtilisateurs;
  // A caller closes its own session; only a super administrator closes
  // another's.
  IPtr<ISessionUtilisateur> courante;
  sessions.GetAccesseurSessionCourante()->GetSessionCourante(courante);
  const bool sienne = courante && !idSession.EstNul() && courante->GetIdSession() == idSession;
  if (!sienne && !SessionCouranteDeSuperAdministrateur())
    throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_FermetureSessionAutrui));
  // Only the sessions of the hosting console: HTTP sessions without
  // interlocutor.
  if (!idSession.EstNul())
    if (const IPtr<ISessionUtilisateur> session = sessions.GetSession(idSession);
        session && session->GetGenre() == gsClientHttp && session->GetIdInterlocuteur().EstNul())
      sessions.FermerSessionClient(idSession, nullptr);
  IPtr<INotifCPSessionConsoleHeb> garde;
  NotificationSessionsConsoleHeb(garde).FermetureSessionUtilisateur(idSession);
}

// ---- First super administrator

TInfosSessionUtilisateur* TSWGestionUtilisateurs::CreerPremierSuperAdministrateur(const String& ANom,
                                                                                  const String& APrenom,
                                                                                  const String& ALogin,
                                                                                  const String& AMotDePasse) {
  // The access check lets this through only under the first connection's
  // session, and only while the base has no super administrator able to
  // log in.
  VerifierContraintesMotDePasse(ANom, ALogin, AMotDePasse);
  const TypeLoginOffusque login(ALogin);
  GetServiceUtilisateur(Base())->CreerPremierSuperAdministrateur(ANom, APrenom, login,
                                                                 TypeMotDePasseOffusque(AMotDePasse));
  const TXiUtilisateur& utilisateurs = Utilisateurs();
  return OuvrirSessionConsoleHebergement(utilisateurs.GetIdent(utilisateurs.ChercherNumeroParLogin(login)), false)
      .release();
}

// ---- Administrators of data servers and the certificate download

TListeGUID TSWGestionUtilisateurs::ServeursAdministres(uint32_t ANumero) const {
  TBaseXiUTI& base = Base();
  const TXiUtilisateur& utilisateurs = *base.GetTable<TXiUtilisateur>();
  const TXiServeurDonnees& serveurs = *base.GetTable<TXiServeurDonnees>();
  std::vector<uint32_t> numeros;
  if (utilisateurs.EstSPR(ANumero)) {
    numeros = serveurs.GetNumerosArticles();
  } else if (utilisateurs.GetFonctions(ANumero).Contient(FU_AdminBasePotentiel)) {
    const TXiAffectationUtilisateur& affectations = *base.GetTable<TXiAffectationUtilisateur>();
    const TXiGroupeUtilisateurs& groupes = *base.GetTable<TXiGroupeUtilisateurs>();
    for (const uint32_t affectation : affectations.GetNumerosParUtilisateur(ANumero))
      if (const TypeAffectationUtilisateur* article = affectations.Contenu(affectation))
        if (const TypeGroupeUtilisateurs* groupe = groupes.Contenu(article->NumeroGroupeUtilisateurs);
            groupe != nullptr && groupe->Autorisations == GA_Admin)
          numeros.push_back(article->NumeroServeurDonnees);
  }
  TListeGUID guids;
  for (const uint32_t numero : serveurs.TrierNumerosParNomSysteme(numeros)) guids.push_back(serveurs.GetArticle(numero).GUID);
  return guids;
}

TInfosConnexionAdministrateurServeur* TSWGestionUtilisateurs::GetConnexionAdministrateurServeurAutorisee(
    const String& ALoginChiffre, const String& AMotDePasseChiffre) {
  const uint32_t numero = AuthentifierHexa(ALoginChiffre, AMotDePasseChiffre, false);
  // A successful login erases any pending certificate-download password,
  // whatever follows.
  GetServiceUtilisateur(Base())->EffacerMotDePasseTelechargementCertificat(numero);
  VerifierAccesConsoleHebergement(numero);
  TListeGUID serveurs = ServeursAdministres(numero);
  if (serveurs.empty()) throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_AdministrateurDAucunPlanning));
  const TXiUtilisateur& utilisateurs = Utilisateurs();
  auto infos = std::make_unique<TInfosConnexionAdministrateurServeur>();
  infos->EstSPR = utilisateurs.EstSuperAdministrateurParNumero(numero);
  infos->NomUtilisateur = utilisateurs.GetNomAffiche(numero, kFormatNomAfficheAdministrateur);
  infos->IdentUtilisateur = utilisateurs.GetIdent(numero);
  infos->ListeGUIDServeursAdministrables = std::move(serveurs);
  return infos.release();
}

TRetourDemandeGenerationMotDePasseTelechargementCertificat*
TSWGestionUtilisateurs::DemandeGenerationMotDePasseTelechargementCertificat(const String& ALoginChiffre,
                                                                            const String& AMotDePasseChiffre) {
  const uint32_t numero = AuthentifierHexa(ALoginChiffre, AMotDePasseChiffre, true);
  const TXiUtilisateur& utilisateurs = Utilisateurs();
  const TypeUtilisateur utilisateur = utilisateurs.GetArticle(numero);
  TypeMotDePasseOffusque motDePasse;
  GetServiceUtilisateur(Base())->GenererMotDePasseTelechargementCertificat(numero, motDePasse);
  String clair = motDePasse.GetValeur();
  String identifiant;
  try {
    identifiant = TUtilitaireCP_EMailUtilisateurs::EnvoyerMailCleAutorisation(utilisateurs, numero, clair,
                                                                             Composants().GestionEnvoiMail.Get());
  } catch (...) {
    EffacerTamponSecret(clair);
    throw;
  }
  EffacerTamponSecret(clair);
  auto retour = std::make_unique<TRetourDemandeGenerationMotDePasseTelechargementCertificat>();
  retour->EmailUtilise = utilisateurs.DechiffrerChaineSensible(utilisateur.Email);
  retour->IdentifiantEnvoiMail = std::move(identifiant);
  retour->ForcerPersonnalisationMdP = utilisateur.SecretAuthentification.EstUnMotDePasseTemporaire();
  return retour.release();
}

void TSWGestionUtilisateurs::VerifierAutorisationTelechargementCertificatAdministrateur(
    const String& ALoginChiffre, const String& AMotDePasseChiffre,
    const String& AMotDePasseTelechargementCertificatChiffre, const String& ANouveauMotDePasseChiffre) {
  const TypeLoginOffusque login = TypeLoginOffusque::CreateHexa(ALoginChiffre);
  const TypeMotDePasseOffusque motDePasse = TypeMotDePasseOffusque::CreateHexa(AMotDePasseChiffre);
  const TypeMotDePasseOffusque cle = TypeMotDePasseOffusque::CreateHexa(AMotDePasseTelechargementCertificatChiffre);
  // An empty text, like the form of an empty password, changes nothing.
  const TypeMotDePasseOffusque nouveau = ANouveauMotDePasseChiffre.empty()
                                             ? TypeMotDePasseOffusque()
                                             : TypeMotDePasseOffusque::CreateHexa(ANouveauMotDePasseChiffre);
  const uint32_t ident =
      AuthentifierPourConsoleHebergement(login, motDePasse, login.EstDefinie() ? login.GetValeur() : String())
          ->IdentUtilisateur;
  if (ident == 0) throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_IdentificationImpossible));
  const uint32_t numero = NumeroUtilisateur(ident);
  const TypeUtilisateur utilisateur = Utilisateurs().GetArticle(numero);
  // No pending password (erased, or never asked for) matches nothing.
  if (!cle.EstDefinie() || !utilisateur.MotDePasseTelechargementCertificat.EstDefinie() ||
      !cle.MemeValeurQue(utilisateur.MotDePasseTelechargementCertificat))
    throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_CleAutorisationIncorrecte));
  // A one-time key: spent by the call that presents it, whatever follows,
  // so that it cannot be replayed within its validity.
  GetServiceUtilisateur(Base())->EffacerMotDePasseTelechargementCertificat(numero);
  const int64_t maintenant = FHorlogeUtc ? FHorlogeUtc() : GetHorodatageUtcMs();
  const int64_t generation =
      DateTimeEnHorodatageUtcMs(utilisateur.DateGenerationMotDePasseTelechargementCertificat, false);
  if ((maintenant - generation) / kMillisecondesParMinute > kMinutesValiditeCleAutorisation ||
      (generation - maintenant) / kMillisecondesParMinute > kMinutesValiditeCleAutorisation)
    throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_CleAutorisationObsolete));
  // The change runs as the user, in a session of its own made current, and
  // that session ends whatever happens next.
  IGestionSessionsUtilisateurs& sessions = *Composants().GestionSessionsUtilisateurs;
  const TGUID idSession = CreerSessionConsoleHebergement(ident, true)->GetIdSession();
  try {
    IPtr<INotifCPSessionConsoleHeb> garde;
    NotificationSessionsConsoleHeb(garde).CreationSessionUtilisateur(idSession, ident);
    if (nouveau.EstDefinie() && !nouveau.MemeValeurQue(StringView()))
      GetServiceUtilisateur(Base())->AffecterMotDePassePersonnalise(numero, nouveau, 0);
  } catch (...) {
    sessions.FermerSessionCourante();
    throw;
  }
  sessions.FermerSessionCourante();
}

}  // namespace ql
