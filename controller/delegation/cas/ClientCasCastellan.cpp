/*
 * Builds a CAS client once the TLS certificate and the service address have passed their checks,
 * then resolves a validated CAS answer to a user number. The lookup goes first through the table
 * of identifier sources; for a SAML answer, the first-connection mode then decides between
 * refusal, a double-authentication complement and a search by name. These methods only read the
 * user base: a match by name gives back a number and records nothing. The base is fetched from
 * FGestionBase at each lookup, so a change of base is followed without rebuilding the client.
 */
#include "controller/delegation/cas/ClientCasCastellan.h"

#include <utility>
#include <vector>

#include "comm/tls/GestionnaireContextesSecuriteTLS.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/delegation/cas/GestionnaireIdentificationCas.h"
#include "framework/base/Format.h"
#include "framework/configuration/VerificationCertificatTLS.h"

namespace ql {

namespace {

// The name index's level comparing the last name alone.
constexpr int32_t kNiveauNomSeul = 1;

// Hands back its first argument unchanged so that the checks can run inside the initialiser of the
// base class. A failed check therefore throws before TClientCas or any member is built. The
// address comes as a parameter because FUrlService does not exist yet at that point.
const TypeParamAuthCas& VerifierConstruction(const TypeParamAuthCas& AParamAuthCas, StringView AUrlService,
                                             const IPtr<ICertificat>& ACertificat) {
  // Stays outside the try block below, so its errors reach the caller as they are, not turned into
  // a CAS configuration error.
  VerifierCertificatServeurTLS(ACertificat);
  TypeJournalisationEchecCASCP journal;
  const String titre = ChargerChaineRessource(ClientCas_RS_ProblemeConfiguration);
  // Tested before the certificate match, so that a missing address gets its own error code instead
  // of being reported as a certificate that does not suit.
  if (AUrlService.empty())
    throw TCASUtilitaire::CreerExceptionErreurCAS(titre, eCAS_Conf_URLService_NonDefini,
                                                  ChargerChaineRessource(ClientCasCastellan_RS_UrlServiceNonRenseignee),
                                                  journal);
  try {
    TesterCertificatPourUrl(AUrlService, ACertificat);
  } catch (const std::exception&) {
    // Whatever standard exception the match test raises ends up under this one code; the text of
    // the original exception is not carried over.
    throw TCASUtilitaire::CreerExceptionErreurCAS(titre, eCAS_Conf_Certificat_errService,
                                                  ChargerChaineRessource(ClientCasCastellan_RS_CertificatUrlService),
                                                  journal);
  }
  return AParamAuthCas;
}

}  // namespace

TClientCasKX::TClientCasKX(const TypeParamAuthCas& AParamAuthCas, const TGUID& AIdDelegation,
                           const TGUID& AIdSourceIdentifiant, StringView AUrlService,
                           const IPtr<ICertificat>& ACertificat, IPtr<ICustomJournal> AJournal,
                           IPtr<ISessionsClientsHttp> ASessions, IPtr<IGestionBaseUtilisateurs> AGestionBase,
                           IPtr<IGestionnaireIdentification> AGestionnaire)
    : TClientCas(VerifierConstruction(AParamAuthCas, AUrlService, ACertificat), AIdDelegation, AIdSourceIdentifiant,
                 std::move(AJournal), std::move(ASessions)),
      FUrlService(AUrlService),
      FGestionBase(std::move(AGestionBase)) {
  // Both calls sit in the body, where FUrlService is filled and the overrides of this class are in
  // force; neither holds while the base constructor runs.
  SetGestionnaireIdentification(std::move(AGestionnaire));
  CreerMethodeDefaut();
}

IPtr<IGestionnaireIdentification> TClientCasKX::CreerGestionnaireIdentification() {
  // Each call builds another manager and sets it in place of the current one. It shares
  // FGestionBase with this client, so both work on the same user base.
  SetGestionnaireIdentification(Creer<TGestionnaireIdentificationSamlCasCastellan>(
      Journal(), ParamAuthCas(), IdDelegation(), IdSourceIdentifiant(), FGestionBase));
  return GetGestionnaireIdentification();
}

// Ends in one of three ways: ANumero non-zero with an empty string, ANumero at 0 with the
// "doubleauth=" complement, or an exception. A caller has to look at both outputs before treating
// the user as identified.
String TClientCasKX::IdentifierUtilisateurCas(const TNoeudDOM& AValidation, bool ASaml, String& AIdCas,
                                              uint32_t& ANumero, TypeJournalisationEchecCASCP& AJournalisation) {
  AIdCas = CasUtilitaire().ExtraireIdCas(AValidation, ASaml, AJournalisation);
  // Cleared first so that a value left by the caller cannot pass for a user found. With no base
  // the number stays 0 and the flow goes on as for an unknown identifier.
  ANumero = 0;
  TBaseXiUTI* base = FGestionBase ? FGestionBase->GetBase() : nullptr;
  if (base != nullptr)
    ANumero = base->GetTable<TXiIdSourceIdentifiant>()->GetNumeroUtilisateur(SI_Cas, TypeLoginOffusque(AIdCas));
  if (ANumero != 0) return {};
  const auto nonTrouve = [&](TypeErreurCAS AErreur) {
    return TCASUtilitaire::CreerExceptionErreurCAS(
        ChargerChaineRessource(GestionnaireIdentificationCas_RS_UtilisateurNonTrouve), AErreur,
        Format(GestionnaireIdentificationCas_RS_NonTrouveAvecIdCas_S, AIdCas), AJournalisation);
  };
  // Without SAML the first-connection mode is not consulted: an unknown identifier is an error at
  // once.
  if (!ASaml) throw nonTrouve(eCAS_AucunTrouve_IdCAS_sansSAML);
  switch (ParamAuthCas().ModePremiereConnexion) {
    case mpcChercherParIdProduit:
      throw Exception(ChargerChaineRessource(GestionnaireIdentificationCas_RS_ModeIdProduitNonValable));
    case mpcDoubleAuth:
      return kPrefixeDoubleAuthCas + TypeLoginOffusque(AIdCas).GetValeurHexa();
    case mpcRefuserAcces:
      throw nonTrouve(eCAS_AucunTrouve_IdCAS_avecSAML);
    case mpcChercherParIdentite:
      break;
  }
  const String nom = CasUtilitaire().ExtraireNom(AValidation, AJournalisation);
  const String prenom = CasUtilitaire().ExtrairePrenom(AValidation, AJournalisation);
  ANumero = ChercherParIdentite(AIdCas, nom, prenom, AJournalisation);
  return {};
}

// Splits the users matching the name into those free of a CAS identifier and those already linked,
// and accepts only a single free one. For matches 4, 7 and 9 with 7 linked, two candidates remain
// and the homonym error is raised; for 4 and 7 with 7 linked, the answer is 4.
uint32_t TClientCasKX::ChercherParIdentite(StringView AIdCas, StringView ANom, StringView APrenom,
                                           TypeJournalisationEchecCASCP& AJournalisation) {
  TBaseXiUTI* base = FGestionBase ? FGestionBase->GetBase() : nullptr;
  std::vector<uint32_t> candidats;
  int32_t dejaLies = 0;
  if (base != nullptr) {
    const TXiIdSourceIdentifiant& sources = *base->GetTable<TXiIdSourceIdentifiant>();
    for (const uint32_t numero :
         base->GetTable<TXiUtilisateur>()->ChercherNumerosParNomPrenom(ANom, APrenom, kNiveauNomSeul)) {
      // A non-zero source number means that this user already carries a CAS identifier. Such users
      // are counted, not kept, so a new identifier is never matched to them.
      if (sources.ChercherNumero(numero, SI_Cas) != 0)
        ++dejaLies;
      else
        candidats.push_back(numero);
    }
  }
  if (candidats.size() == 1) return candidats.front();
  const String nonTrouve = ChargerChaineRessource(GestionnaireIdentificationCas_RS_UtilisateurNonTrouve);
  if (candidats.size() > 1)
    throw TCASUtilitaire::CreerExceptionErreurCAS(
        ChargerChaineRessource(ClientCasCastellan_RS_PlusieursTrouves), eCAS_Plusieurs_Identite_Homonymes,
        Format(ClientCasCastellan_RS_PlusieursHomonymes, u""), AJournalisation);
  // Reached only with no free candidate, so the linked users explain the failure. With no match at
  // all, or no base, the last error below applies.
  if (dejaLies > 0)
    throw TCASUtilitaire::CreerExceptionErreurCAS(nonTrouve, eCAS_AucunTrouve_Identite_errIdCAS,
                                                  Format(ClientCasCastellan_RS_TrouveAvecAutreIdCas_SS, AIdCas, u""),
                                                  AJournalisation);
  throw TCASUtilitaire::CreerExceptionErreurCAS(nonTrouve, eCAS_AucunTrouve_Identite,
                                                Format(ClientCasCastellan_RS_AucunHomonyme_S, u""), AJournalisation);
}

}  // namespace ql
