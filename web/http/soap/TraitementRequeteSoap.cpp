/*
 * Answers posted SOAP calls with an envelope or a fault. Construction parses the service
 * description, lifts its types schema into a document of its own and compiles it with three
 * resource schemas into the collection that ValiderSchema reads. ComposerReponse then runs in a
 * fixed order: find the action, check access, validate the request if asked, dispatch. The answer
 * leaves whole, by blocks while it is being written, or later through the destination built by
 * DestinationReponseDifferee. Failures travel as exceptions up to the catches of ComposerReponse,
 * where the exception type picks the fault code.
 */
#include "web/http/soap/TraitementRequeteSoap.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/Chaine.h"
#include "web/http/soap/CodecSoap.h"
#include "web/http/soap/FauteSoap.h"
#include "web/http/soap/TraitementRequeteWsdl.h"

namespace ql {

namespace {

// The headers the first block of an answer takes with it, as they end up
// otherwise.
void PreparerEntetesReponseSoap(TEchangeConnexionHttp& AEchange) {
  AEchange.SetCharset(u"UTF-8");
  AEchange.SetTypeContenu(kTypeContenuSoap12);
  // Reads back the content type header once the charset and the type are in place, so this step
  // stays last.
  AEchange.SetEnteteReponse(kEnteteHttpContentType, AEchange.GetEnteteTypeContenu());
}

[[noreturn]] void LeverWsdlInvalide() {
  throw Exception(ChargerChaineRessource(TraitementRequeteWsdl_RS_DocumentWsdlInvalide));
}

// A standalone document of the description's one types schema: the
// schema's "tns:" references resolve without the description around it.
std::string SchemaServiceWsdl(platform::TDocumentXml& AWsdl) {
  // XPath queries do not see the prefixes a document declares for itself: wsdl and xsd must be
  // bound here before the query below can use them.
  TExtensionsMsxml::SetSelectionNamespaces(
      AWsdl, u"xmlns:wsdl='http://schemas.xmlsoap.org/wsdl/' xmlns:xsd='http://www.w3.org/2001/XMLSchema'");
  const std::vector<platform::TNoeudXml> schemas = AWsdl.SelectionnerNoeuds("/wsdl:definitions/wsdl:types/xsd:schema");
  // With no schema, front() below would have nothing to return; with several, only the first would
  // be used for validation.
  if (schemas.size() != 1) LeverWsdlInvalide();
  platform::TDocumentXml document;
  // A DOM node belongs to its document, so the schema is copied in depth and the description stays
  // as loaded. The copy only enters the new tree with SetElementRacine.
  platform::TNoeudXml copie = document.Importer(schemas.front(), true);
  // A value such as type="tns:Client" is plain text to the DOM, so copying the node does not bring
  // along a tns declaration made on an ancestor. It is declared again here, bound to the schema's
  // own target namespace.
  copie.SetAttribut("xmlns:tns", schemas.front().Attribut("targetNamespace"));
  document.SetElementRacine(copie);
  return document.EnTexte(false);
}

}  // namespace

TTraitementRequeteSoap::TTraitementRequeteSoap(TStream& AFluxWsdl, IPtr<IInvocateurSoap> AInvocateurSoap,
                                               IPtr<IControleAccesSoap> AControleAcces)
    : TTraitementRequeteHttp(nullptr),
      FInvocateurSoap(std::move(AInvocateurSoap)),
      FControleAcces(std::move(AControleAcces)) {
  SetPublic(true);
  // The run time must not be null. The member is used because the parameter was moved from in the
  // initialiser list. Its UTF-8 output is later sent without conversion, so this encoding must
  // match the charset ComposerReponse announces.
  FInvocateurSoap->SetEncodage(u"UTF-8");
  FInvocateurSoap->SetOptionsConvertisseur({ocsEssayerTousSchemas, ocsNoeudsReferenceRacineDansCorps,
                                            ocsUtf8DansEntete, ocsEnveloppeSoap12,
                                            ocsNomsElementsTableauxParDefaut});

  // Only what follows the current position is read: a size of 5000 at position 200 gives 4800
  // bytes. Nothing left gives an empty buffer, and the load below then decides.
  const int64_t reste = AFluxWsdl.GetSize() - AFluxWsdl.GetPosition();
  std::vector<uint8_t> octets(static_cast<size_t>(reste > 0 ? reste : 0));
  if (!octets.empty()) AFluxWsdl.ReadBuffer(octets.data(), static_cast<int64_t>(octets.size()));
  if (!FWsdl.ChargerOctets(octets.data(), octets.size())) LeverWsdlInvalide();

  // Held in a named variable so that its bytes outlive the stream opened on them, which is read
  // when the collection is built.
  const std::string schemaService = SchemaServiceWsdl(FWsdl);
  TFluxLectureOctets fluxService(reinterpret_cast<const uint8_t*>(schemaService.data()),
                                 static_cast<int64_t>(schemaService.size()));
  const std::span<const uint8_t> xml = RessourceProgramme(kRessourceSchemaXml);
  const std::span<const uint8_t> soap11 = RessourceProgramme(kRessourceSchemaSoap11);
  const std::span<const uint8_t> soap12 = RessourceProgramme(kRessourceSchemaSoap12);
  TFluxLectureOctets fluxXml(xml.data(), static_cast<int64_t>(xml.size()));
  TFluxLectureOctets fluxSoap11(soap11.data(), static_cast<int64_t>(soap11.size()));
  TFluxLectureOctets fluxSoap12(soap12.data(), static_cast<int64_t>(soap12.size()));
  FSchemas = TExtensionsMsxml::ConstruireListeSchemas({&fluxXml, &fluxSoap11, &fluxSoap12, &fluxService});
}

String TTraitementRequeteSoap::ActionSoap(const TEchangeConnexionHttp& AEchange) {
  const String typeContenu(Rogner(AEchange.GetEnteteRequete(kEnteteHttpContentType)));
  String action;
  // For application/soap+xml; action="urn:a/B" the 7 skips the length of action= and the quotes
  // go, leaving urn:a/B.
  if (const size_t position = typeContenu.find(u"action="); position != String::npos) {
    action = typeContenu.substr(position + 7);
    SupprimerCaracteres(action, u"\"'");
    action = String(Rogner(action));
  }
  // Also reached when the parameter is present but blank, as in action="".
  if (action.empty()) action = String(Rogner(AEchange.GetEnteteRequeteParNom(u"SOAPAction")));
  if (action.empty()) throw Exception(ChargerChaineRessource(TraitementRequeteSoap_RS_ActionNonSpecifiee));
  return action;
}

// A refusal is raised rather than returned, so the caller cannot go on to the dispatch by
// overlooking a result. An override must keep to that.
void TTraitementRequeteSoap::AvantInvocation(TEchangeConnexionHttp& AEchange, const String& AAction) {
  if (!FControleAcces) throw Exception(ChargerChaineRessource(GestionDonneesAnnexesSession_RS_AccesInterditNonAuthentifies));
  String message;
  if (!FControleAcces->AutoriserAction(AEchange, AAction, message)) throw Exception(std::move(message));
}

// Works on a document of its own and only reads the shared collection, so a failed validation
// leaves nothing behind for the next request. The two steps carry different codes: unreadable XML
// gives 0x00000001, a mismatch 0x00000002.
void TTraitementRequeteSoap::ValiderSchema(std::span<const uint8_t> AOctets) const {
  platform::TDocumentXml document;
  static_cast<void>(TExtensionsMsxml::AffecterSchemas(document, FSchemas));  // a new document had none
  if (!document.ChargerOctets(AOctets.data(), AOctets.size())) {
    throw Exception(Format(TraitementRequeteSoap_RS_NonConformeSchema_XS, kCodeEchangeSoapMalForme,
                           String(Rogner(Utf8VersString(document.ErreurAnalyse().Message)))));
  }
  const std::vector<platform::TErreurXml> erreurs = document.Valider();
  if (!erreurs.empty()) {
    // Only the first error is reported, even when validation finds several.
    throw Exception(Format(TraitementRequeteSoap_RS_NonConformeSchema_XS, kCodeEchangeSoapNonConforme,
                           String(Rogner(Utf8VersString(erreurs.front().Message)))));
  }
}

TDestinationReponseDifferee TTraitementRequeteSoap::DestinationReponseDifferee(TEchangeConnexionHttp& AEchange) const {
  TDestinationReponseDifferee destination;
  // The exchange is held until the answer goes; once its server stopped,
  // completing it does nothing.
  destination.Envoyer = [echange = IPtr<TEchangeConnexionHttp>(&AEchange)](uint8_t, std::vector<uint8_t> AOctets) {
    // The body must be in place before the exchange is completed, since completing it sends the
    // answer.
    echange->SetFluxReponse(std::move(AOctets));
    echange->TerminerReponseDifferee();
  };
  // Holds its own reference to the run time instead of this handler, so a late exception can still
  // be turned into fault bytes.
  destination.SerialiserException = [invocateur = FInvocateurSoap](const std::exception& AException) {
    const std::string faute = invocateur->EnveloppeFaute(AException);
    return std::vector<uint8_t>(faute.begin(), faute.end());
  };
  return destination;
}

void TTraitementRequeteSoap::ComposerReponse(TEchangeConnexionHttp& AEchange) {
  QL_VERIFIER_SEQUENCE(FSequence);
  try {
    // What the request got wrong (no action, an envelope outside the
    // schemas) is the sender's fault; the rest, the receiver's.
    String action;
    // Only the search for the action is rewrapped as a sender fault. The access check stays
    // outside, so a refusal takes the general catch below.
    try {
      action = ActionSoap(AEchange);
    } catch (const Exception& e) {
      throw EDecodageSoap(e.Message());
    }
    AvantInvocation(AEchange, action);
    // Taken once per request, so the choice of blocks and both validations follow the same
    // settings.
    const TypeOptionsLibrairiesServiceWeb options = OptionsLibrairies().ServiceWeb;
    // Validation reads these bytes directly and not through the stream, which is therefore still
    // at its start when the dispatch reads it.
    const std::span<const uint8_t> corps = AEchange.GetDonneesPostees();
    TFluxLectureOctets requete(corps.data(), static_cast<int64_t>(corps.size()));
    if (options.ValiderRequetes) {
      try {
        ValiderSchema(corps);
      } catch (const Exception& e) {
        throw EDecodageSoap(e.Message());
      }
    }
    // An operation may answer later: the envelope then goes once completed
    // (its answer not validated), and the server serves other requests
    // meanwhile.
    TPorteeAppelServi appel(DestinationReponseDifferee(AEchange));
    // A large answer goes by blocks while the rest is written, unless it
    // is validated whole first.
    const bool parBlocs = !options.ValiderReponses && AEchange.EnvoiEnBlocsPossible(kTypeContenuSoap12);
    // The first block takes the headers with it, so the assignments at the end of the method would
    // come too late.
    if (parBlocs) PreparerEntetesReponseSoap(AEchange);
    TSortieBlocsSoap blocs([&AEchange](std::vector<uint8_t> ABloc) { AEchange.EnvoyerBlocReponse(std::move(ABloc)); });
    // A null output keeps the answer whole, and BlocsRemis then stays false. Declared after blocs,
    // this scope ends before the object it points to.
    TPorteeSortieBlocsSoap portee(parBlocs ? &blocs : nullptr);
    std::vector<uint8_t> reponse = FInvocateurSoap->DispatcherOctets(AEchange.GetUrlRelative(), action, requete);
    uint8_t statut = 0;
    // Blocks gone, then an answer given later: the body cannot be whole.
    if (blocs.BlocsRemis() && appel.Differee())
      throw Exception(ChargerChaineRessource(TraitementRequeteSoap_RS_ReponseRompue));
    // An operation that deferred may still have finished before the dispatch returned. Its
    // envelope is then taken here and follows the ordinary path, validation included.
    if (appel.Differee()) {
      std::vector<uint8_t> differee;
      if (!appel.PrendreReponseTerminee(statut, differee)) {
        // Nothing to send yet: the exchange stays open for the Envoyer callback. That callback
        // only supplies the body, and this return skips the end of the method, so charset and type
        // are set here.
        AEchange.DiffererReponse();
        AEchange.SetCharset(u"UTF-8");
        AEchange.SetTypeContenu(kTypeContenuSoap12);
        return;
      }
      reponse = std::move(differee);
    }
    // Blocks are ruled out when this option is on, so nothing has left yet and a failure can still
    // replace the whole answer with a fault.
    if (options.ValiderReponses) ValiderSchema(reponse);
    // The envelope's UTF-8 goes as it is, its block handed over (its last
    // one when blocks went before).
    AEchange.SetFluxReponse(std::move(reponse));
    if (blocs.BlocsRemis()) AEchange.TerminerBlocsReponse();
  } catch (const EDecodageSoap& e) {
    AEchange.SetReponse(EnveloppeFauteSoap12(e.Message(), TypeCodeFauteSoap::cfEmetteur));
  } catch (const Exception& e) {
    // Access refusals, a broken deferred answer and an answer outside the schemas end here, with
    // the default fault code.
    AEchange.SetReponse(EnveloppeFauteSoap12(e.Message()));
  }
  AEchange.SetCharset(u"UTF-8");
  AEchange.SetTypeContenu(kTypeContenuSoap12);
}

}  // namespace ql
