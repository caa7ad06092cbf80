// The CAS client: validates a ticket a client application obtained from the
// CAS server, by one outbound request on a worker thread, and tells the
// outcome on the main thread through INotifEvenementCas: the validated
// answer, or a message and the filled failure report.
//
// The trace journal never holds a ticket: the lines about a validation carry
// a short fingerprint of it (EmpreinteTicketCas), and every ticket-shaped
// token of an answer (service, proxy and proxy-granting tickets) is replaced
// by its fingerprint before the answer is journalled. The validation address
// must be https: an answer forged on a plain connection would log anyone in.
// Answers are bounded in size and read with DTDs and network access off.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/http/I_SessionsClientsHttp.h"
#include "comm/http/RequeteHttpThreadSecondaire.h"
#include "controller/delegation/cas/CASUtilitaire.h"
#include "controller/delegation/cas/I_MethodeValidationCas.h"
#include "controller/delegation/cas/JournalisationEchecCas.h"
#include "framework/authentification/Type_ParamAuthCas.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/GUID.h"
#include "framework/traces/I_Journal.h"
#include "security/delegation/ClientAuthentification.h"
#include "security/login/I_IdentificationUtilisateur.h"
#include "security/login/Type_DonneesLogin.h"

namespace ql {

QL_RESOURCESTRING(ClientCas_RS_ProblemeConfiguration, u"Problème de configuration.")
QL_RESOURCESTRING(ClientCas_RS_UrlServeurCasNonRenseignee, u"L'URL du serveur CAS n'est pas renseignée.")
QL_RESOURCESTRING(ClientCas_RS_CodeEtablissementNonRenseigne,
                  u"Le numéro UAI de l'établissement doit être renseigné dans "
                  u"la configuration de l'intégration CAS.")
QL_RESOURCESTRING(ClientCas_RS_ValidationTicket_SSDDS, u"Validation du ticket [%0:s, %1:s, %2:d, %3:d, %4:s]")
QL_RESOURCESTRING(ClientCas_RS_EchecAvantValidation_SS, u"Echec avant la validation du ticket CAS : \r\n%0:s\r\n%1:s")
QL_RESOURCESTRING(ClientCas_RS_ErreurLectureXml, u"Erreur lecture xml du flux")
QL_RESOURCESTRING(ClientCas_RS_ErreurLectureXml_SS, u"%0:s : %1:s")
QL_RESOURCESTRING(ClientCas_RS_FormatSamlNonReconnu, u"La réponse n'est pas dans un format SAML reconnu")
QL_RESOURCESTRING(ClientCas_RS_TicketRejeteMotif_S, u"Le serveur CAS a rejeté le ticket CAS pour le motif : %s")
QL_RESOURCESTRING(ClientCas_RS_TicketRejeteCode_S, u"Le serveur CAS a rejeté le ticket CAS avec le code \"%s\".")
QL_RESOURCESTRING(ClientCas_RS_EchecReponseServeur_S,
                  u"Échec de l'authentification avec CAS. Réponse du serveur :\r\n%s")
QL_RESOURCESTRING(ClientCas_RS_ValidationNonHttps_S, u"L'adresse de validation du ticket CAS doit être en https : %s")
QL_RESOURCESTRING(ClientCas_RS_EchecValidation_SS, u"Echec de la validation du ticket %0:s : %1:s")

// The SAML 2.0 protocol and assertion namespaces.
inline constexpr char kEspaceNomsSaml20Protocole[] = "urn:oasis:names:tc:SAML:2.0:protocol";
inline constexpr char kEspaceNomsSaml20Assertion[] = "urn:oasis:names:tc:SAML:2.0:assertion";

// "#" and the first twelve hex digits of the SHA-256 of the ticket's UTF-8
// bytes: what the journal shows of a ticket.
String EmpreinteTicketCas(StringView ATicket);
// ATexte with every ticket-shaped token (ST-, PT-, PGT-, PGTIOU-, TGT-
// followed by ticket characters) replaced by its prefix and fingerprint.
String MasquerTicketsCas(StringView ATexte);

// The identity of one validation, carried unchanged from its start to its
// notification.
struct TIdentifiantCasAsync {
  TGUID IdInterlocuteurLogin{};
  TypeDonneesClientLogin DonneesClientLogin;
  TGUID IdentifiantDelegation{};
  IPtr<IInterface> Callback;  // the caller's login callback, answered at the end
  bool PourVerification = false;
  TGUID IdSession{};
};

// The outcome of a validation, on the main thread.
struct INotifEvenementCas : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5E0B2D7A-6C41-4F7E-9A3B-1D8C2E4F6A10}");

  virtual void SurErreur(const TIdentifiantCasAsync& AIdentifiantAppel, StringView AMessage,
                         const TypeJournalisationEchecCASCP& AJournalisationEchec) = 0;
  // AValidation lives as long as the call.
  virtual void SurReussite(const TIdentifiantCasAsync& AIdentifiantAppel, StringView ATicketCas,
                           const TNoeudDOM& AValidation, bool ASaml) = 0;
};

// One validation request: runs on a worker thread, read and told on the main
// thread.
class TServiceValidationTicket : public TImplemente<TServiceRequeteHttpThreadSecondaire, IServiceValidationTicket> {
  QL_CLASSE(TServiceValidationTicket, TServiceRequeteHttpThreadSecondaire)

 public:
  TServiceValidationTicket(IPtr<INotifEvenementCas> ANotifieur, const TIdentifiantCasAsync& AIdentifiantAppel,
                           StringView ATicket, IPtr<ISessionsClientsHttp> ASessions,
                           const TypeJournalisationEchecCASCP& AJournalisationEchec, int32_t ATimeOutMs);

  // Refuses an address that is not https (TExceptionCas
  // eCAS_Conf_URLServeurCAS) before any request.
  void Executer(StringView AVerbe, StringView AUrl, const std::vector<uint8_t>& ACorps, StringView AEntetes) override;
  using TServiceRequeteHttpThreadSecondaire::Executer;
  void SetInterpreteur(TypeInterpreteurReponseCas AInterpreteur) override { FInterpreteur = std::move(AInterpreteur); }

 protected:
  void SurFinRequete(const std::exception_ptr& AErreur, const std::vector<uint8_t>& AReponse) override;

 private:
  IPtr<INotifEvenementCas> FNotifieur;
  const TIdentifiantCasAsync FIdentifiantAppel;
  const String FTicket;
  IPtr<ISessionsClientsHttp> FSessions;
  TypeJournalisationEchecCASCP FJournalisationEchec;
  TypeInterpreteurReponseCas FInterpreteur;
  const int32_t FTimeOutMs;
};

class TClientCas : public TClientAuthentification {
  QL_CLASSE(TClientCas, TClientAuthentification)

 public:
  // Raises eCAS_Conf_URLServeurCAS when the CAS address is not filled in,
  // eCAS_MethodeValidation when the validation address names no method.
  TClientCas(const TypeParamAuthCas& AParamAuthCas, const TGUID& AIdDelegation, const TGUID& AIdSourceIdentifiant,
             IPtr<ICustomJournal> AJournal, IPtr<ISessionsClientsHttp> ASessions);

  // Starts one validation and returns before the CAS server answers; the
  // outcome goes to ANotifieur. A "methode" parameter of AParamUrl names the
  // method and is taken out of it. Configuration errors are raised here.
  void ValiderTicket(String& AParamUrl, StringView ATicket, const IPtr<INotifEvenementCas>& ANotifieur,
                     const TIdentifiantCasAsync& AIdentifiantAppel, TypeJournalisationEchecCASCP& AJournalisation);

  [[nodiscard]] IPtr<IMethodeValidationCas> CreerMethodeParDefaut();
  [[nodiscard]] IPtr<IMethodeValidationCas> CreerMethodeValidation(StringView ANomMethode);

  [[nodiscard]] TInterpretationReponseCas InterpreterReponseSaml(const TDocumentDOM& AReponse,
                                                                 TypeJournalisationEchecCASCP& AJournalisation);
  [[nodiscard]] TInterpretationReponseCas InterpreterReponseCas(const TDocumentDOM& AReponse,
                                                                TypeJournalisationEchecCASCP& AJournalisation);

  const TypeParamAuthCas& ParamAuthCas() const { return FParamAuthCas; }
  const TGUID& IdDelegation() const { return FIdDelegation; }
  const TGUID& IdSourceIdentifiant() const { return FIdSourceIdentifiant; }
  const TCASUtilitaire& CasUtilitaire() const { return FUtilitaire; }
  // The manager identifying the users of validated answers; nil until made.
  const IPtr<IGestionnaireIdentification>& GetGestionnaireIdentification() const { return FGestionnaire; }
  // The time-outs of the validation requests (10000 ms each by default).
  void SetTimeOutValidationMs(int32_t ATimeOutMs) { FTimeOutMs = ATimeOutMs; }

  // The establishment code sent with mpcChercherParIdProduit.
  [[nodiscard]] virtual String GetCodeEtablissement() = 0;
  // The address the CAS server redirects to.
  [[nodiscard]] virtual String GetUrlService() = 0;

 protected:
  // Completes the construction once the subclass can answer GetUrlService.
  void CreerMethodeDefaut();
  void SetGestionnaireIdentification(IPtr<IGestionnaireIdentification> AGestionnaire) {
    FGestionnaire = std::move(AGestionnaire);
  }

 private:
  [[nodiscard]] IPtr<IMethodeValidationCas> CreerMethode(StringView ANom, StringView ABase);
  void JournaliserReponse(const TDocumentDOM& AReponse) const;
  [[nodiscard]] TExceptionCas ErreurCas(TypeErreurCAS AErreur, StringView AMessage,
                                        TypeJournalisationEchecCASCP& AJournalisation) const;

  const TypeParamAuthCas FParamAuthCas;
  const TGUID FIdDelegation;
  const TGUID FIdSourceIdentifiant;
  IPtr<ISessionsClientsHttp> FSessions;
  const TCASUtilitaire FUtilitaire;
  IPtr<IMethodeValidationCas> FMethodeParDefaut;
  IPtr<IGestionnaireIdentification> FGestionnaire;
  int32_t FTimeOutMs = kTimeOutRequeteHttpThreadSecondaireMs;
};

}  // namespace ql
