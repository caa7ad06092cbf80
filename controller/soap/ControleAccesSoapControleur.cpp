#include "controller/soap/ControleAccesSoapControleur.h"

#include <algorithm>
#include <utility>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/sessions/I_QuiUtilisateurUTI.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/invocation/sessions/Qui.h"
#include "web/http/EchangeConnexionHttp.h"

namespace ql {

namespace {

constexpr std::u16string_view kPortGestionUtilisateursAcces = u"GestionUtilisateurs";
constexpr std::u16string_view kPortInfosServeursAcces = u"InfosServeurs";

constexpr TypeAccesOperationSoap kTableAccesSoapControleur[] = {
    // The login operations of the hosting console: they carry the caller's
    // credentials, or only say whether the first super administrator must
    // be created.
    {kPortGestionUtilisateursAcces, u"GetConnexionExterneAutorisee", nasSansSession},
    {kPortGestionUtilisateursAcces, u"GetConnexionAdministrateurServeurAutorisee", nasSansSession},
    {kPortGestionUtilisateursAcces, u"VerifierAccesUrlConsoleHebergement", nasSansSession},
    {kPortGestionUtilisateursAcces, u"VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur",
     nasSansSession},
    {kPortGestionUtilisateursAcces, u"DemandeGenerationMotDePasseTelechargementCertificat", nasSansSession},
    {kPortGestionUtilisateursAcces, u"VerifierAutorisationTelechargementCertificatAdministrateur", nasSansSession},
    {kPortGestionUtilisateursAcces, u"NecessiteCreationPremierSuperAdministrateur", nasSansSession},
    // The first super administrator, while the base has none able to log in.
    {kPortGestionUtilisateursAcces, u"CreerSessionPourCreationPremierSuperAdministrateur",
     nasCreationPremierSuperAdministrateur},
    {kPortGestionUtilisateursAcces, u"CreerPremierSuperAdministrateur", nasSessionPremiereConnexion},
    // The whole base, and the super administrators' own passwords.
    {kPortGestionUtilisateursAcces, u"GetFluxBaseProfils", nasSuperAdministrateur},
    {kPortGestionUtilisateursAcces, u"RemplacerFichierProfils", nasSuperAdministrateur},
    {kPortGestionUtilisateursAcces, u"EcrireFichierProfils", nasSuperAdministrateur},
    {kPortGestionUtilisateursAcces, u"SetMotDePasseSuperAdministrateur", nasSuperAdministrateur},
    {kPortGestionUtilisateursAcces, u"ReInitialiserMotDePasseSuperAdministrateur", nasSuperAdministrateur},
    {kPortGestionUtilisateursAcces, u"CreerSessionPourResponsableHebergement", nasSuperAdministrateur},
    // The other user operations: the user-base services check each change
    // against the caller's rights.
    {kPortGestionUtilisateursAcces, u"", nasAdministrateur},
    // The reading operations of the data servers and secondary servers.
    {kPortInfosServeursAcces, u"GetListeServeurDonnees", nasAdministrateur},
    {kPortInfosServeursAcces, u"GetListeServeurDonneesDeLAdministrateur", nasAdministrateur},
    {kPortInfosServeursAcces, u"GetListeInfosServeursDonnees", nasAdministrateur},
    {kPortInfosServeursAcces, u"GetListeInfosServeursDonneesDeLAdministrateur", nasAdministrateur},
    {kPortInfosServeursAcces, u"GetInfosServeurDonnees", nasAdministrateur},
    {kPortInfosServeursAcces, u"GetParametresPublicationServeurDonnees", nasAdministrateur},
    {kPortInfosServeursAcces, u"GetListeServeursSecondaires", nasAdministrateur},
    {kPortInfosServeursAcces, u"GetInfosServeurSecondaire", nasAdministrateur},
    {kPortInfosServeursAcces, u"GetListeInfosServeursSecondaires", nasAdministrateur},
    {kPortInfosServeursAcces, u"GetParametresPublicationServeurSecondaire", nasAdministrateur},
    {kPortInfosServeursAcces, u"GetPrefixeURLServeurSecondaire", nasAdministrateur},
    {kPortInfosServeursAcces, u"GetURLPubliqueParDefautServeurSecondaire", nasAdministrateur},
};

// What follows the prefix of an action, before the port's name.
constexpr std::u16string_view kSeparateurPortAcces = u"-Port";

// Names compare ignoring ASCII case: another spelling of a name the table
// gives a level keeps that level, whatever the run time accepts.
bool MemeNomAcces(std::u16string_view A, std::u16string_view B) {
  const auto minuscule = [](char16_t C) { return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C + 32) : C; };
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(), [&](char16_t X, char16_t Y) { return minuscule(X) == minuscule(Y); });
}

}  // namespace

std::span<const TypeAccesOperationSoap> TableAccesSoapControleur() { return kTableAccesSoapControleur; }

TControleAccesSoapControleur::TControleAccesSoapControleur(IPtr<IGestionSessionsUtilisateurs> ASessions,
                                                           IPtr<IGestionBaseUtilisateurs> AGestionBase,
                                                           StringView APrefixeAction,
                                                           std::span<const TypeAccesOperationSoap> ATable)
    : TImplemente(true),
      FSessions(std::move(ASessions)),
      FGestionBase(std::move(AGestionBase)),
      FPrefixeAction(APrefixeAction),
      FTable(ATable) {}

TypeNiveauAccesSoap TControleAccesSoapControleur::NiveauAction(StringView AAction) const {
  if (!AAction.starts_with(FPrefixeAction)) return nasSuperAdministrateur;
  StringView reste = AAction.substr(FPrefixeAction.size());
  if (!reste.starts_with(kSeparateurPortAcces)) return nasSuperAdministrateur;
  reste.remove_prefix(kSeparateurPortAcces.size());
  const size_t diese = reste.find(u'#');
  if (diese == StringView::npos) return nasSuperAdministrateur;
  const StringView port = reste.substr(0, diese);
  const StringView operation = reste.substr(diese + 1);
  if (port.empty() || operation.empty()) return nasSuperAdministrateur;
  const TypeAccesOperationSoap* defautPort = nullptr;
  for (const TypeAccesOperationSoap& entree : FTable) {
    if (!MemeNomAcces(entree.Port, port)) continue;
    if (MemeNomAcces(entree.Operation, operation)) return entree.Niveau;
    if (entree.Operation.empty()) defautPort = &entree;
  }
  return defautPort != nullptr ? defautPort->Niveau : nasSuperAdministrateur;
}

bool TControleAccesSoapControleur::SansSuperAdministrateurValide() const {
  TBaseXiUTI* const base = FGestionBase ? FGestionBase->GetBase() : nullptr;
  const TXiUtilisateur* const utilisateurs = base != nullptr ? base->GetTable<TXiUtilisateur>() : nullptr;
  // Without a base nothing says the first super administrator is missing.
  return utilisateurs != nullptr && !utilisateurs->ExisteSuperAdministrateurValide(true);
}

TControleAccesSoapControleur::TypeAppelant TControleAccesSoapControleur::AppelantCourant() const {
  IPtr<ISessionUtilisateur> session;
  FSessions->GetAccesseurSessionCourante()->GetSessionCourante(session);
  // A session closed since it was made current, or invalidated, is none; so
  // is the placeholder without identifier that stands when no request named
  // a session.
  if (!session || session->EstInvalide() || session->GetIdSession().EstNul() ||
      FSessions->GetSession(session->GetIdSession()) != session)
    return TypeAppelant::Aucun;
  TQui* const qui = session->GetQui();
  if (auto* admin = dynamic_cast<TQuiAdminServeur*>(qui))
    return admin->GetIdentUtilisateur() == static_cast<uint32_t>(kIdentAdminServeurPremiereConnexion)
               ? TypeAppelant::PremiereConnexion
               : TypeAppelant::Aucun;
  IPtr<IQuiUtilisateurUTI> utilisateur;
  if (!Supports<IQuiUtilisateurUTI>(qui, utilisateur)) return TypeAppelant::Aucun;
  // Read now, by identifier: the user may have been deleted, deactivated or
  // changed since the session opened.
  TBaseXiUTI* const base = FGestionBase ? FGestionBase->GetBase() : nullptr;
  const TXiUtilisateur* const utilisateurs = base != nullptr ? base->GetTable<TXiUtilisateur>() : nullptr;
  if (utilisateurs == nullptr) return TypeAppelant::Aucun;
  const uint32_t numero = utilisateurs->ChercherNumeroParIdent(utilisateur->GetIdent());
  if (numero == 0) return TypeAppelant::Aucun;
  const TypeFonctionsUtilisateur fonctions = utilisateurs->GetFonctions(numero);
  if (fonctions.Contient(FU_Supprime) || utilisateurs->EstConnexionInterditeParNumero(numero))
    return TypeAppelant::Aucun;
  if (fonctions.Contient(FU_SuperAdministrateur)) return TypeAppelant::SuperAdministrateur;
  if (fonctions.Contient(FU_AdminBasePotentiel)) return TypeAppelant::Administrateur;
  return TypeAppelant::Utilisateur;
}

bool TControleAccesSoapControleur::AutoriserAction(TEchangeConnexionHttp& AEchange, const String& AAction,
                                                   String& AMessage) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const TypeNiveauAccesSoap niveau = NiveauAction(AAction);
  bool autorise = false;
  TypeAppelant appelant = TypeAppelant::Aucun;
  switch (niveau) {
    case nasSansSession:
      return true;
    case nasCreationPremierSuperAdministrateur:
      autorise = AEchange.EstAppelantSurAdresseLocale() && SansSuperAdministrateurValide();
      // The refusal is no matter of authentication: the first super
      // administrator exists, or the caller is not on the server's machine.
      appelant = TypeAppelant::Utilisateur;
      break;
    case nasSessionPremiereConnexion:
      // Whether a super administrator exists is the operation's own
      // check, with its own message.
      appelant = AppelantCourant();
      autorise = appelant == TypeAppelant::PremiereConnexion && AEchange.EstAppelantSurAdresseLocale();
      break;
    case nasAdministrateur:
      appelant = AppelantCourant();
      autorise = appelant == TypeAppelant::Administrateur || appelant == TypeAppelant::SuperAdministrateur;
      break;
    case nasSuperAdministrateur:
      appelant = AppelantCourant();
      autorise = appelant == TypeAppelant::SuperAdministrateur;
      break;
  }
  if (autorise) return true;
  AMessage = appelant == TypeAppelant::Aucun
                 ? ChargerChaineRessource(GestionDonneesAnnexesSession_RS_AccesInterditNonAuthentifies)
                 : ChargerChaineRessource(I_SessionUtilisateur_RS_DroitsInsuffisants);
  return false;
}

}  // namespace ql
