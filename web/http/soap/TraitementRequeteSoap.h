// TTraitementRequeteSoap: the handler of SOAP calls, the default handler of
// the POSTs of a server that publishes SOAP services. It takes the SOAP
// action from the request (the "action=" parameter of Content-Type, else
// the SOAPAction header), asks the access check whether that operation may
// run, optionally validates the envelope against the schemas of the service
// description, hands it to the SOAP run time and sends the answer, or a
// SOAP 1.2 fault carrying the failure's message, as "application/soap+xml"
// in UTF-8: a "Sender" fault for a request without action or outside the
// schemas, a "Receiver" fault otherwise. The status stays what the pipeline
// set (200).
//
// Access: the handler is public to the request pipeline, since some
// operations run before any session exists (logins); the pipeline still
// runs it inside the impersonation of the session the request names
// ("X-IdSessionAdministrateur"). Each call is then checked by
// AvantInvocation against the access check given at construction; without
// one, every call is refused and the run time is never reached.
//
// The schemas, in this order: the XML namespace's, the SOAP 1.1 and SOAP
// 1.2 envelopes' (program resources SCHEMA_XML, SCHEMA_SOAP11,
// SCHEMA_SOAP12) and a standalone copy of the one schema of the
// description's types. Validation is asked at each request by the
// library options ServiceWeb.ValiderRequetes and ValiderReponses. XML is
// read by the platform's DOM: no DOCTYPE, no external entity, no network.
//
// Built once, then only read: one request at a time, on the thread that
// composes the responses.
#pragma once

#include <cstdint>
#include <span>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Flux.h"
#include "framework/invocation/services/ReponseDifferee.h"
#include "framework/serialisation/formateurs/ExtensionsMsxml.h"
#include "platform/boucle/VerificateurSequence.h"
#include "platform/xml/XmlDocument.h"
#include "web/http/TraitementRequeteHttp.h"
#include "web/http/soap/I_ControleAccesSoap.h"
#include "web/http/soap/I_InvocateurSoap.h"

namespace ql {

QL_RESOURCESTRING(
    TraitementRequeteSoap_RS_ActionNonSpecifiee,
    u"Le paramètre \"action\" de l'attribut \"Content-Type\" n'est pas spécifié (Il correspond à soapAction dans le document WSDL).")
QL_RESOURCESTRING(TraitementRequeteSoap_RS_ReponseRompue,
                  u"L'opération a différé sa réponse après en avoir envoyé le début.")
QL_RESOURCESTRING(TraitementRequeteSoap_RS_NonConformeSchema_XS,
                  u"L'échange n'est pas conforme au schéma XML (0x%0:.8x) : %1:s")

// The codes of the validation fault: the exchange is not a well-formed
// document, or it does not match the schemas.
inline constexpr uint32_t kCodeEchangeSoapMalForme = 0x00000001;
inline constexpr uint32_t kCodeEchangeSoapNonConforme = 0x00000002;

// The program resources of the three standard schemas.
inline constexpr char16_t kRessourceSchemaXml[] = u"SCHEMA_XML";
inline constexpr char16_t kRessourceSchemaSoap11[] = u"SCHEMA_SOAP11";
inline constexpr char16_t kRessourceSchemaSoap12[] = u"SCHEMA_SOAP12";

class TTraitementRequeteSoap : public TTraitementRequeteHttp {
 public:
  // AFluxWsdl: the service description, read from its position (the caller
  // frees it after the call). AInvocateurSoap: the run time, whose encoding
  // and converter options are set here. AControleAcces: who may call what
  // (nil: nobody). Raises Exception "Document WSDL invalide." for a
  // description that does not load or whose types hold no schema or more
  // than one, "Schéma XML invalide." for a schema that does not compile.
  TTraitementRequeteSoap(TStream& AFluxWsdl, IPtr<IInvocateurSoap> AInvocateurSoap,
                         IPtr<IControleAccesSoap> AControleAcces = nullptr);

  void ComposerReponse(TEchangeConnexionHttp& AEchange) override;

  // The SOAP action of the request: after the first "action=" of the
  // trimmed Content-Type, its quotes (single and double) removed and
  // trimmed; else the SOAPAction header trimmed, quotes kept. Raises
  // Exception "Le paramètre "action" ..." when both are empty.
  [[nodiscard]] static String ActionSoap(const TEchangeConnexionHttp& AEchange);

  // The description and the schema collection built from it.
  const platform::TDocumentXml& GetWsdl() const { return FWsdl; }
  const TListeSchemasXml& GetSchemas() const { return FSchemas; }

 protected:
  // Once the action is known, before anything is dispatched: raises
  // Exception with the access check's message when it refuses the action,
  // "L'accès est interdit aux utilisateurs non authentifiés." without
  // access check.
  virtual void AvantInvocation(TEchangeConnexionHttp& AEchange, const String& AAction);

 private:
  // Raises Exception "L'échange n'est pas conforme au schéma XML ..." when
  // the document of AOctets does not load or does not match the schemas.
  void ValiderSchema(std::span<const uint8_t> AOctets) const;
  // How an operation's deferred answer reaches AEchange: its envelope, or
  // the run time's fault envelope, then the exchange's deferred reply.
  [[nodiscard]] TDestinationReponseDifferee DestinationReponseDifferee(TEchangeConnexionHttp& AEchange) const;

  IPtr<IInvocateurSoap> FInvocateurSoap;
  platform::TDocumentXml FWsdl;
  TListeSchemasXml FSchemas;
  IPtr<IControleAccesSoap> FControleAcces;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
