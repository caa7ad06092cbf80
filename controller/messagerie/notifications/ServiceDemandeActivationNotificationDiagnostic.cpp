/*
 * Asks a remote service over HTTP whether a notification may be activated, and reports the answer
 * to an emitter. DemanderActivation builds the XML document, copies the current settings into a
 * request and launches it; SurFinRequete receives the end of that request and passes a successful
 * body to TraiterReponse. The answer becomes an activation, a refusal or a message. Failures take
 * the message path too, so the emitter has no exception to catch. Timeouts must be set before the
 * request they are meant for.
 */
#include "controller/messagerie/notifications/ServiceDemandeActivationNotificationDiagnostic.h"

#include <utility>

#include "controller/miseajour/IntfSvcMaj.h"
#include "framework/application/Type_PaysDistribution.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/boucle/QLThread.h"

namespace ql {

// Kept apart from the sending and free of any member state: the document depends on its three
// arguments alone.
TDocumentDOM DocumentDemandeActivationNotification(IInformationApplication& AInformation, StringView ANumeroClient,
                                                   StringView AIdentifiantNotification) {
  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  const TNoeudDOM racine = document->ElementRacine();
  TXMLUtils::AjouterNoeudTexte(racine, u"NUMEROCLIENT", ANumeroClient);
  TXMLUtils::AjouterNoeudTexte(racine, u"PRODUIT", AInformation.NomProduit());
  TXMLUtils::AjouterNoeudTexte(racine, u"VERSION", AInformation.GetVersion().EnChaine(u"."));
  TXMLUtils::AjouterNoeudTexte(racine, u"COMPOSANT", NomComposantSvcMaj(AInformation.GenreApplication()));
  TXMLUtils::AjouterNoeudTexte(racine, u"PAYSDISTRIBUTION", CodePaysDistribution(AInformation.Pays()));
  TXMLUtils::AjouterNoeudTexte(racine, u"IDENTIFIANTNOTIFICATION", AIdentifiantNotification);
  return document;
}

// The emitter arrives as a plain pointer and may be null: SurFinRequete then drops the result
// without reading it.
TServiceDemandeActivationNotificationDiagnostic::TServiceDemandeActivationNotificationDiagnostic(
    IPtr<ISessionsClientsHttp> ASessions, IPtr<IInformationApplication> AInformation, IEmetteurNotification* AEmetteur,
    String AUrl)
    : FSessions(std::move(ASessions)),
      FInformation(std::move(AInformation)),
      FEmetteur(AEmetteur),
      FUrl(std::move(AUrl)) {}

TServiceDemandeActivationNotificationDiagnostic::~TServiceDemandeActivationNotificationDiagnostic() {
  // The thread uses the sessions: it goes first.
  Thread.reset();
}

void TServiceDemandeActivationNotificationDiagnostic::SetTimeOuts(int32_t AResolutionMs, int32_t AConnexionMs,
                                                                 int32_t AEnvoiMs, int32_t AReceptionMs) {
  // These values are copied when a request is built, so a change does not reach one already
  // launched.
  FTimeOutResolutionMs = AResolutionMs;
  FTimeOutConnexionMs = AConnexionMs;
  FTimeOutEnvoiMs = AEnvoiMs;
  FTimeOutReceptionMs = AReceptionMs;
}

void TServiceDemandeActivationNotificationDiagnostic::DemanderActivation(const String& ANumeroClient,
                                                                        const String& AIdentifiantNotification) {
  const std::string xml =
      DocumentDemandeActivationNotification(*FInformation, ANumeroClient, AIdentifiantNotification)->EnTexte(false);
  TypeRequeteHttpThreadSecondaire requete;
  requete.Verbe = u"POST";
  requete.Url = FUrl;
  // The body is a sequence of bytes, so the serialised text is copied unchanged; the content type
  // header below announces its encoding.
  requete.Corps.assign(xml.begin(), xml.end());
  requete.Entetes = String(u"Content-Type: ") + kTypeContenuXmlUtf8;
  requete.TimeOutResolutionMs = FTimeOutResolutionMs;
  requete.TimeOutConnexionMs = FTimeOutConnexionMs;
  requete.TimeOutEnvoiMs = FTimeOutEnvoiMs;
  requete.TimeOutReceptionMs = FTimeOutReceptionMs;
  requete.TailleMaxReponse = FTailleMaxReponse;
  Lancer(FSessions->SessionParDefaut(), std::move(requete));
}

void TServiceDemandeActivationNotificationDiagnostic::TraiterReponse(const std::vector<uint8_t>& AReponse) {
  const String& type = ThreadRequete().TypeMimeReponse();
  // The type is checked before parsing, so an HTML error page, for example, is reported as an
  // unexpected type and not as broken XML. The received type alone is lowered, so the constant has
  // to be in lower case.
  if (EnMinuscules(type) != kTypeMimeReponseActivationNotification)
    throw Exception(Format(ServiceDemandeActivationNotificationDiagnostic_RS_TypeMimeInattendu_S, type));
  const TDocumentDOM document = TXMLUtils::NouveauDocument();
  if (!document->ChargerOctets(AReponse.data(), AReponse.size()))
    throw Exception(ChargerChaineRessource(ServiceDemandeActivationNotificationDiagnostic_RS_XmlInvalide));
  const TNoeudDOM racine = document->ElementRacine();
  // A missing ACTIVATION element counts as false. A true one wins, and any MESSAGE sent along with
  // it is ignored.
  if (TXMLUtils::ValeurBool(racine, u"ACTIVATION", false)) {
    FEmetteur->SurActivation(true);
    return;
  }
  // With no activation, a text is passed on as a message, and its absence is a plain refusal. A
  // well-formed reply holding neither element therefore ends in SurActivation(false).
  const String message = TXMLUtils::ValeurTexte(racine, u"MESSAGE", u"");
  if (!message.empty())
    FEmetteur->SurMessage(message);
  else
    FEmetteur->SurActivation(false);
}

void TServiceDemandeActivationNotificationDiagnostic::SurFinRequete(const std::exception_ptr& AErreur,
                                                                   const std::vector<uint8_t>& AReponse) {
  if (!FEmetteur) return;
  // The emitter may drop this request from its callback: the idle
  // processing holds it until the end of the call.
  std::exception_ptr erreur = AErreur;
  if (!erreur) {
    // The try also covers the emitter's callbacks, so an exception thrown inside one of them is
    // reported like a failed request.
    try {
      TraiterReponse(AReponse);
      return;
    } catch (...) {
      erreur = std::current_exception();
    }
  }
  // These defaults stay in place when the exception does not derive from std::exception and so
  // offers neither class name nor text.
  String classe = u"Exception";
  String message = ChargerChaineRessource(QLThread_RS_AucunMessage);
  try {
    // An exception_ptr cannot be inspected directly; rethrowing it is the way to reach the object
    // it holds.
    std::rethrow_exception(erreur);
  } catch (const std::exception& e) {
    classe = NomClasseException(e);
    message = MessageException(e);
  } catch (...) {
  }
  // Tested a second time because a callback run by TraiterReponse may have cleared the emitter
  // before throwing.
  if (FEmetteur) FEmetteur->SurMessage(Format(ServiceDemandeActivationNotificationDiagnostic_RS_Erreur_SS, classe, message));
}

}  // namespace ql
