// The operations of the port GestionUtilisateurs on mono-profile bases (a
// single data server, every user created straight into a group of it) and
// on the link between a user and its account in the hosting base: the
// hosting identifier, a record of source SI_BaseHeberge. The steps of one
// operation that change several records run in one transaction of the user
// base: either all of them are kept or none is.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/contrats/I_ServiceUtilisateur.h"
#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/soap/utilisateurs/SWGestionUtilisateurs.h"
#include "data/bases/I_BaseTrans.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"

namespace ql {

// Creates accounts directly on a base with one data server and maintains the record tying a user
// to its hosting account. The creating operations first get the server from
// ServeurDonneesMonoProfil, then check the requested functions or the target group, and only then
// let the user service create the user and set its first password. Synchronisation also hands over
// the role of responsible: it finds or creates the user, strips the former holder, then writes the
// new hosting identifier. The services work on user numbers, whereas callers exchange identifiers,
// converted by GetIdent and NumeroUtilisateur. Refusals are raised as exceptions carrying the
// texts below.
QL_RESOURCESTRING(SWGestionUtilisateursMonoProfil_RS_PasMonoProfil,
                  u"Cette Base Utilisateurs n'est pas une base mono profil")
QL_RESOURCESTRING(SWGestionUtilisateursMonoProfil_RS_SansSuperAdministrateur,
                  u"Il manque la fonction SuperAdministrateur")
QL_RESOURCESTRING(SWGestionUtilisateursMonoProfil_RS_SansAdministrateurReseau,
                  u"Il manque la fonction FU_AdministrateurReseau")
QL_RESOURCESTRING(SWGestionUtilisateursMonoProfil_RS_SansGroupeMairie, u"Le groupe Mairie n'existe pas.")
QL_RESOURCESTRING(SWGestionUtilisateursMonoProfil_RS_IdentifiantExistant_S,
                  u"Un utilisateur avec l'identifiant %s existe déjà !. Vous devez utiliser les fonctions "
                  u"élémentaires de modifications")
QL_RESOURCESTRING(SWGestionUtilisateursMonoProfil_RS_PlusieursCandidats,
                  u"Plusieurs candidats de même nom/prénom aux accès près")

namespace {

// What AEtapes answer, in a transaction of ABase committed when they return
// and rolled back, the exception going on, when they raise.
template <class F>
std::invoke_result_t<F&> EnTransactionBaseUTI(TBaseXi& ABase, F&& AEtapes) {
  // Started outside the try, so a failure to start goes straight to the caller, with no
  // transaction to roll back.
  const IPtr<ITransactionBase> transaction = ABase.DemarrerTransaction(false);
  try {
    // The result is held until Commit has returned, so no caller receives an identifier whose
    // records were not kept. AEtapes must return a value, since a void result could not be stored
    // here.
    auto resultat = AEtapes();
    // Commit stands inside the try, so its own failure also leads to Rollback.
    transaction->Commit();
    return resultat;
  } catch (...) {
    transaction->Rollback();
    throw;
  }
}

// The functions a hosting base's responsible holds, which the former one
// loses.
constexpr TypeFonctionsUtilisateur kFonctionsResponsableHebergement{FU_AdministrateurReseau, FU_Directeur,
                                                                    FU_SuperAdministrateur};

}  // namespace

// ---- Helpers

uint32_t TSWGestionUtilisateurs::ServeurDonneesMonoProfil() const {
  const TXiServeurDonnees& serveurs = *Base().GetTable<TXiServeurDonnees>();
  // The test comes before the number is read because callers use that number as the one server to
  // create the user on and to set its password for.
  if (!serveurs.ModeMonoServeur())
    throw Exception(ChargerChaineRessource(SWGestionUtilisateursMonoProfil_RS_PasMonoProfil));
  return serveurs.GetCompteurInterne();
}

// Returns 0 when nobody matches. For example, if the direct lookup gives 0 for DUPRE Rene and the
// only close user is Dupré René, the scan returns that user; if Dupre René exists as well, it
// raises.
uint32_t TSWGestionUtilisateurs::ChercherUtilisateurNomPrenom(const String& ANom, const String& APrenom) const {
  const TXiUtilisateur& utilisateurs = Utilisateurs();
  // A direct hit returns at once, so users differing only by case or accents cannot make it
  // ambiguous.
  if (const uint32_t numero = utilisateurs.ChercherNumeroParNomPrenom(ANom, APrenom)) return numero;
  // Else the users equal to both without regard to case or accents: one is
  // the user looked for, several are ambiguous.
  uint32_t candidat = 0;
  for (const uint32_t numero : utilisateurs.GetNumerosArticles()) {
    const TypeUtilisateur* utilisateur = utilisateurs.Contenu(numero);
    // The null test must stay first: a number without content is skipped before its name is read.
    if (utilisateur == nullptr || ComparerSansCasseNiAccents(utilisateur->Nom, ANom) != 0 ||
        ComparerSansCasseNiAccents(utilisateur->Prenom, APrenom) != 0)
      continue;
    // The loop does not stop at the first match, since only a second one reveals the ambiguity.
    // Zero means that no match has been met yet.
    if (candidat != 0)
      throw Exception(ChargerChaineRessource(SWGestionUtilisateursMonoProfil_RS_PlusieursCandidats));
    candidat = numero;
  }
  return candidat;
}

// A user without a hosting record is left as is, so calling this twice does no harm. It opens no
// transaction of its own and joins the one its caller may have started.
void TSWGestionUtilisateurs::SupprimerIdentifiantHebergement(uint32_t ANumero) const {
  TBaseXiUTI& base = Base();
  const uint32_t source = base.GetTable<TXiIdSourceIdentifiant>()->ChercherNumero(ANumero, SI_BaseHeberge);
  if (source != 0) GetServiceIdSourceIdentifiant(base)->Supprimer(source);
}

// The account and its other functions remain. The two changes belong together, so this must be
// called inside a transaction, as the synchronisation does.
void TSWGestionUtilisateurs::DestituerResponsable(IServiceUtilisateur& AService, uint32_t ANumero) const {
  AService.RetirerFonctions(ANumero, kFonctionsResponsableHebergement);
  SupprimerIdentifiantHebergement(ANumero);
}

// ---- Accounts of a mono-profile base

uint32_t TSWGestionUtilisateurs::CreerSuperAdministrateurMonoProfil(const String& AIDConnexion, const String& ANom,
                                                                    const String& APrenom, const String& AMotDePasse,
                                                                    const TListeFonctionUtilisateur& AFonctions) {
  // The base is checked before any parameter is read.
  const uint32_t serveur = ServeurDonneesMonoProfil();
  const TypeFonctionsUtilisateur fonctions = ListeFonctionsEnEnsemble(AFonctions);
  if (!fonctions.Contient(FU_SuperAdministrateur))
    throw Exception(ChargerChaineRessource(SWGestionUtilisateursMonoProfil_RS_SansSuperAdministrateur));
  TBaseXiUTI& base = Base();
  const IPtr<IServiceUtilisateur> service = GetServiceUtilisateur(base);
  uint32_t numero = 0;
  // The service writes the new user's number into numero, which the password step and the returned
  // identifier both depend on.
  service->CreerEtAffecterAuGroupe(String(), ANom, APrenom, fonctions, TypeLoginOffusque(AIDConnexion), serveur,
                                   base.GetTable<TXiGroupeUtilisateurs>()->GetNumeroGroupeAdministrateurs(), numero);
  // No transaction: when this fails, the user stays without a password.
  service->AffecterMotDePasseInitial(numero, TypeMotDePasseOffusque(AMotDePasse), serveur);
  return Utilisateurs().GetIdent(numero);
}

uint32_t TSWGestionUtilisateurs::CreerAdministratifMairieMonoProfil(const String& AIDConnexion, const String& ANom,
                                                                    const String& APrenom, const String& AMotDePasse,
                                                                    const String& AEmail,
                                                                    const String& AIndicatifTelPort,
                                                                    const String& ATelephonePortable) {
  const uint32_t serveur = ServeurDonneesMonoProfil();
  TBaseXiUTI& base = Base();
  // The group is found by the origin of its creation, not by its name, and before the transaction,
  // so its absence leaves nothing to undo.
  const uint32_t groupe = base.GetTable<TXiGroupeUtilisateurs>()->ChercherNumeroParOrigineCreation(OCGU_Mairie);
  if (groupe == 0) throw Exception(ChargerChaineRessource(SWGestionUtilisateursMonoProfil_RS_SansGroupeMairie));
  const IPtr<IServiceUtilisateur> service = GetServiceUtilisateur(base);
  // The return type is spelled out because the literal 0 and the identifier would otherwise give
  // the lambda two different types.
  return EnTransactionBaseUTI(base, [&]() -> uint32_t {
    uint32_t numero = 0;
    service->CreerEtAffecterAuGroupe(String(), ANom, APrenom, {FU_UtilisateurBase}, TypeLoginOffusque(AIDConnexion),
                                     serveur, groupe, numero);
    // This is a normal return, not an exception: the remaining steps are skipped, the transaction
    // is committed and the caller receives 0.
    if (numero == 0) return 0;
    service->AffecterMotDePasseInitial(numero, TypeMotDePasseOffusque(AMotDePasse), serveur);
    // The address is encrypted before it reaches the service. An empty optional value skips its
    // call, leaving the field as creation set it.
    if (!AEmail.empty()) service->ModifierEmail(numero, Utilisateurs().ChiffrerChaineSensible(AEmail));
    if (!AIndicatifTelPort.empty()) service->ModifierIndicatifTelephonePortable(numero, AIndicatifTelPort);
    if (!ATelephonePortable.empty()) service->ModifierNumeroTelephonePortable(numero, ATelephonePortable);
    return Utilisateurs().GetIdent(numero);
  });
}

// ---- The hosting base

uint32_t TSWGestionUtilisateurs::SynchroniserUtilisateurBaseHebergement(const String& AIdentifiant,
                                                                        const String& ANom, const String& APrenom,
                                                                        const String& ALogin,
                                                                        const String& AMotDePasseInitial,
                                                                        const TListeFonctionUtilisateur& AFonctions) {
  const uint32_t serveur = ServeurDonneesMonoProfil();
  const TypeFonctionsUtilisateur fonctions = ListeFonctionsEnEnsemble(AFonctions);
  if (!fonctions.Contient(FU_SuperAdministrateur))
    throw Exception(ChargerChaineRessource(SWGestionUtilisateursMonoProfil_RS_SansSuperAdministrateur));
  if (!fonctions.Contient(FU_AdministrateurReseau))
    throw Exception(ChargerChaineRessource(SWGestionUtilisateursMonoProfil_RS_SansAdministrateurReseau));
  const TypeLoginOffusque identifiant(AIdentifiant);
  TBaseXiUTI& base = Base();
  // Identifiers compare as logins do, without regard to case.
  if (base.GetTable<TXiIdSourceIdentifiant>()->GetNumeroUtilisateur(SI_BaseHeberge, identifiant) != 0)
    throw Exception(Format(SWGestionUtilisateursMonoProfil_RS_IdentifiantExistant_S, AIdentifiant));
  // An ambiguous name raises here, before the transaction starts and before any record changes.
  const uint32_t trouve = ChercherUtilisateurNomPrenom(ANom, APrenom);
  // The current responsible, taken before anything changes.
  const uint32_t responsable = Utilisateurs().ChercherPremierSuperAdministrateurValide();
  const IPtr<IServiceUtilisateur> service = GetServiceUtilisateur(base);
  return EnTransactionBaseUTI(base, [&]() -> uint32_t {
    uint32_t numero = trouve;
    if (numero != 0) {
      // The user found keeps its login and password.
      service->AjouterFonctions(numero, fonctions);
    } else {
      // ALogin becomes the login of the new account, while AIdentifiant goes only into the hosting
      // record below.
      service->CreerEtAffecterAuGroupe(String(), ANom, APrenom, fonctions, TypeLoginOffusque(ALogin), serveur,
                                       base.GetTable<TXiGroupeUtilisateurs>()->GetNumeroGroupeAdministrateurs(),
                                       numero);
      service->AffecterMotDePasseInitial(numero, TypeMotDePasseOffusque(AMotDePasseInitial), serveur);
    }
    // The second test protects a user who already was the responsible: with both numbers at 12,
    // demotion would remove the functions just added. If 31 was created instead, 12 is demoted.
    // Searching for the responsible only at this point could return the newly promoted user.
    if (responsable != 0 && responsable != numero) DestituerResponsable(*service, responsable);
    uint32_t source = 0;
    // Written last, once numero is known on either path. If it fails, the handover of functions is
    // undone too.
    GetServiceIdSourceIdentifiant(base)->Creer(numero, SI_BaseHeberge, identifiant, source);
    return Utilisateurs().GetIdent(numero);
  });
}

// The caller gets no sign that the component is absent: the call then simply returns.
void TSWGestionUtilisateurs::DefinirInfosApiRestSynchoBaseHebergement(const String& AUrl, const String& AApiKey) {
  // Without the component there is nothing to tell.
  if (const IPtr<IGestionSynchroUtilisateursBaseHebergement>& synchro =
          Composants().GestionSynchroUtilisateursBaseHebergement)
    synchro->DefinirInfosApiRest(AUrl, TypeMotDePasseOffusque(AApiKey));
}

// An unknown identifier raises, whereas a known user without a hosting record is accepted and
// nothing changes. The single deletion needs no transaction here.
void TSWGestionUtilisateurs::SupprimerIdentifiantHebergementDUtilisateur(uint32_t AIdentUtilisateur) {
  const uint32_t numero = NumeroUtilisateur(AIdentUtilisateur);
  if (numero == 0) throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_UtilisateurInexistant));
  SupprimerIdentifiantHebergement(numero);
}

}  // namespace ql
