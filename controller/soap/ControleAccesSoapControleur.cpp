#include "controller/soap/ControleAccesSoapControleur.h"

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/sessions/I_QuiUtilisateurUTI.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/invocation/sessions/Qui.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "web/http/EchangeConnexionHttp.h"

namespace ql {

namespace {

// The rows of the ports' declarations: the port's name from its row, each
// operation's name (ASCII, as the interface spells it) kept beside.
struct TTableAccesGeneree {
  std::deque<std::u16string> Operations;
  std::vector<TypeAccesOperationSoap> Lignes;
};

TTableAccesGeneree GenererTableAcces(std::span<const TypeServiceSoapControleur> AServices) {
  TTableAccesGeneree table;
  for (const TypeServiceSoapControleur& service : AServices) {
    if (service.Droits == nullptr) continue;
    for (const TDroitMethodeDeclare& droit : service.Droits().Droits) {
      std::u16string& operation = table.Operations.emplace_back(droit.Methode.begin(), droit.Methode.end());
      table.Lignes.push_back({service.NomPort, operation, static_cast<TypeNiveauAccesSoap>(droit.Droit.Niveau),
                              droit.Droit.Capacite});
    }
  }
  return table;
}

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

std::span<const TypeAccesOperationSoap> TableAccesSoapControleur() {
  static const TTableAccesGeneree table = GenererTableAcces(ServicesSoapControleur());
  return table.Lignes;
}

TControleAccesSoapControleur::TControleAccesSoapControleur(IPtr<IGestionSessionsUtilisateurs> ASessions,
                                                           IPtr<IGestionBaseUtilisateurs> AGestionBase,
                                                           StringView APrefixeAction,
                                                           std::span<const TypeAccesOperationSoap> ATable)
    : TImplemente(true),
      FSessions(std::move(ASessions)),
      FGestionBase(std::move(AGestionBase)),
      FPrefixeAction(APrefixeAction),
      FTable(ATable) {}

const TypeAccesOperationSoap* TControleAccesSoapControleur::LigneAction(StringView AAction) const {
  if (!AAction.starts_with(FPrefixeAction)) return nullptr;
  StringView reste = AAction.substr(FPrefixeAction.size());
  if (!reste.starts_with(kSeparateurPortAcces)) return nullptr;
  reste.remove_prefix(kSeparateurPortAcces.size());
  const size_t diese = reste.find(u'#');
  if (diese == StringView::npos) return nullptr;
  const StringView port = reste.substr(0, diese);
  const StringView operation = reste.substr(diese + 1);
  if (port.empty() || operation.empty()) return nullptr;
  const TypeAccesOperationSoap* defautPort = nullptr;
  for (const TypeAccesOperationSoap& entree : FTable) {
    if (!MemeNomAcces(entree.Port, port)) continue;
    if (MemeNomAcces(entree.Operation, operation)) return &entree;
    if (entree.Operation.empty()) defautPort = &entree;
  }
  return defautPort;
}

std::optional<TypeNiveauAccesSoap> TControleAccesSoapControleur::NiveauAction(StringView AAction) const {
  const TypeAccesOperationSoap* ligne = LigneAction(AAction);
  if (ligne == nullptr) return std::nullopt;
  return ligne->Niveau;
}

bool TControleAccesSoapControleur::SessionAccordeCapacite(TypeCapaciteAdministrationServeur ACapacite) const {
  IPtr<ISessionUtilisateur> session;
  FSessions->GetAccesseurSessionCourante()->GetSessionCourante(session);
  IPtr<IInterface> extension;
  IPtr<IDroitAdministrationServeur> droit;
  return TServiceInvocableAvecSession::TryGetExtensionDeSession(session, IDroitAdministrationServeur::IID,
                                                                extension) &&
         Supports<IDroitAdministrationServeur>(extension, droit) && AccordeCapacite(*droit, ACapacite);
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
  const TypeAccesOperationSoap* ligne = LigneAction(AAction);
  bool autorise = false;
  TypeAppelant appelant = TypeAppelant::Aucun;
  // An operation the table does not name is refused to everyone; the
  // message still tells a caller without a valid session why.
  switch (ligne != nullptr ? ligne->Niveau : nasProcessusServeur) {
    case nasSansSession:
      return true;
    case nasSession:
      appelant = AppelantCourant();
      autorise = appelant != TypeAppelant::Aucun && appelant != TypeAppelant::PremiereConnexion;
      break;
    case nasProcessusServeur:
    case nasSessionRefusDroitsInsuffisants:
    case nasServiceServeurHttp:
    case nasServeurSuperAdministrateur:
    case nasSuperAdministrateurValide:
      // No SOAP caller is a server process; the other levels are no port's.
      appelant = AppelantCourant();
      break;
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
  if (autorise && ligne->Capacite && !SessionAccordeCapacite(*ligne->Capacite)) autorise = false;
  if (autorise) return true;
  AMessage = appelant == TypeAppelant::Aucun
                 ? ChargerChaineRessource(GestionDonneesAnnexesSession_RS_AccesInterditNonAuthentifies)
                 : ChargerChaineRessource(I_SessionUtilisateur_RS_DroitsInsuffisants);
  return false;
}

}  // namespace ql
