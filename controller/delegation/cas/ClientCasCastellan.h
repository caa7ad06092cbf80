// The controller's CAS client for heavy clients: the CAS client completed
// with the controller's service address, the TLS certificate checks, the
// controller's identification manager and the current user base.
#pragma once

#include <cstdint>

#include "controller/delegation/cas/ClientCas.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "framework/chiffrement/I_Certificat.h"
#include "security/login/I_IdentificationUtilisateur.h"

namespace ql {

QL_RESOURCESTRING(ClientCasCastellan_RS_UrlServiceNonRenseignee, u"L'url de service n'est pas renseignée")
QL_RESOURCESTRING(ClientCasCastellan_RS_CertificatUrlService, u"Le certificat ne correspond pas à l'url de service")
QL_RESOURCESTRING(ClientCasCastellan_RS_PlusieursTrouves, u"Plusieurs utilisateurs ont été trouvés dans la base.")
QL_RESOURCESTRING(ClientCasCastellan_RS_PlusieursHomonymes,
                  u"Plusieurs utilisateurs ayant les mêmes valeurs des champs \"nom\" et \"prénom\" ont été trouvés "
                  u"dans la base\r\n%s")
QL_RESOURCESTRING(
    ClientCasCastellan_RS_TrouveAvecAutreIdCas_SS,
    u"L'utilisateur a été trouvé dans la base mais avec un identifiant CAS différent de \"%0:s\".\r\n%1:s")
QL_RESOURCESTRING(
    ClientCasCastellan_RS_AucunHomonyme_S,
    u"Aucun utilisateur avec les valeurs des champs \"nom\" et \"prénom\" a été trouvé dans la base\r\n%s")

// The prefix of the URL complement answered for mpcDoubleAuth.
inline constexpr char16_t kPrefixeDoubleAuthCas[] = u"doubleauth=";

class TClientCasKX : public TClientCas {
  QL_CLASSE(TClientCasKX, TClientCas)

 public:
  // Checks that ACertificat can serve TLS (its own errors), that the service
  // address is filled in (eCAS_Conf_URLService_NonDefini) and that the
  // certificate suits it (eCAS_Conf_Certificat_errService), then builds the
  // CAS client. The user base is read from AGestionBase at each use.
  TClientCasKX(const TypeParamAuthCas& AParamAuthCas, const TGUID& AIdDelegation, const TGUID& AIdSourceIdentifiant,
               StringView AUrlService, const IPtr<ICertificat>& ACertificat, IPtr<ICustomJournal> AJournal,
               IPtr<ISessionsClientsHttp> ASessions, IPtr<IGestionBaseUtilisateurs> AGestionBase,
               IPtr<IGestionnaireIdentification> AGestionnaire);

  String GetCodeEtablissement() override { return {}; }
  String GetUrlService() override { return FUrlService; }

  // A new manager of validated answers on the current user base, kept.
  IPtr<IGestionnaireIdentification> CreerGestionnaireIdentification();

  // The user of a validated answer: ANumero (users table number) and
  // AIdCas; answers the URL complement ("doubleauth=..." for mpcDoubleAuth,
  // else empty). Raises the CAS errors, the report filled.
  String IdentifierUtilisateurCas(const TNoeudDOM& AValidation, bool ASaml, String& AIdCas, uint32_t& ANumero,
                                  TypeJournalisationEchecCASCP& AJournalisation);
  // The one user of that last name (and first name) without a CAS
  // identifier yet.
  [[nodiscard]] uint32_t ChercherParIdentite(StringView AIdCas, StringView ANom, StringView APrenom,
                                             TypeJournalisationEchecCASCP& AJournalisation);

 private:
  const String FUrlService;
  const IPtr<IGestionBaseUtilisateurs> FGestionBase;
};

}  // namespace ql
