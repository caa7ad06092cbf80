/*
 * Builds an XML error report from the program's identity and the details of one failure, then
 * posts it from a worker thread. Envoyer stores the report, checks that it can be sent, turns the
 * document into text and hands a complete request to the inherited Lancer. Time-outs are copied
 * into the request at that moment, so SetTimeOuts has to be called before Envoyer.
 */
#include "controller/journaux/ServiceRapportErreur.h"

#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/application/Type_Version.h"

namespace ql {

namespace {

String TexteBooleen(bool AValeur) { return AValeur ? u"True" : u"False"; }

// Blanks for the characters that would break the text out of its element.
String CommentaireNeutralise(String ATexte) {
  // Each character is replaced one for one, so the length stays the same: "a<b" becomes "a b".
  for (char16_t& c : ATexte)
    if (c == u'<' || c == u'>' || c == u'\'') c = u' ';
  return ATexte;
}

}  // namespace

TDocumentDOM DocumentRapportErreur(const TypeCreationServiceRapportErreur& ACreation,
                                   const TypeEnvoiRapportErreur& AEnvoi, bool ADebug) {
  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"RapportErreur");
  const TNoeudDOM racine = document->ElementRacine();
  TXMLUtils::AffecterAttribut(racine, u"version", u"1.0");
  const TNoeudDOM produit =
      TXMLUtils::AjouterNoeudFils(TXMLUtils::AjouterNoeudFils(racine, u"IdentificationErreur"), u"Produit");
  TXMLUtils::AffecterAttribut(produit, u"NomProduit", ACreation.IdProduit);
  TXMLUtils::AffecterAttribut(produit, u"NomComposant", ACreation.CodeGenreApplication);
  TXMLUtils::AffecterAttribut(produit, u"PaysDistrib", ACreation.CodePays);
  TXMLUtils::AffecterAttribut(produit, u"Plateforme", ACreation.Plateforme);
  TypeVersion version;
  // A version text that cannot be parsed does not stop the report: the result is dropped and the
  // version is written as it stands.
  static_cast<void>(TypeVersion::TryDepuisChaine(ACreation.Version, version));
  version.SerialiserDansXml(produit);
  TXMLUtils::AjouterNoeudTexte(produit, u"AdresseErreur", ACreation.AdresseException);
  const TNoeudDOM client = TXMLUtils::AjouterNoeudFils(racine, u"IdentificationClient");
  TXMLUtils::AjouterNoeudTexte(client, u"IdClient", AEnvoi.IdClient);
  TXMLUtils::AjouterNoeudTexte(client, u"IdMachine", AEnvoi.NomPoste);
  TXMLUtils::AjouterNoeudTexte(client, u"Os", AEnvoi.VersionOS);
  TXMLUtils::AjouterNoeudTexte(racine, u"ClassName", AEnvoi.NomClasse);
  TXMLUtils::AjouterNoeudTexte(racine, u"CauseTechnique", AEnvoi.Message);
  TXMLUtils::AjouterNoeudTexte(racine, u"Commentaire", CommentaireNeutralise(AEnvoi.Commentaire));
  // The parentheses build a string of one character, the separator itself.
  TXMLUtils::AjouterNoeudTexte(racine, u"FormatDecimal", String(1, AEnvoi.SeparateurDecimal));
  TXMLUtils::AjouterNoeudDatetime(racine, u"DateMachine", AEnvoi.Date, true);
  TXMLUtils::AjouterNoeudTexte(racine, u"AffichageCourant", AEnvoi.AffichageCourant);
  TXMLUtils::AjouterNoeudTexte(racine, u"Debug", TexteBooleen(ADebug));
  TXMLUtils::AjouterNoeudTexte(racine, u"DisqueDistant", TexteBooleen(AEnvoi.DisqueReseau));
  TXMLUtils::AjouterNoeudTexte(racine, u"Admin", TexteBooleen(AEnvoi.AdministrateurLocal));
  return document;
}

TServiceRapportErreur::TServiceRapportErreur(TypeCreationServiceRapportErreur ACreation, String AUrl)
    : FCreation(std::move(ACreation)), FUrl(std::move(AUrl)) {
  // The options' address only fills a gap: an address given by the caller is kept.
  if (FUrl.empty() && OptionsCommunProduits().RapportErreurTest.urlactive)
    FUrl = OptionsCommunProduits().RapportErreurTest.url;
}

// Members of this class are destroyed before those of its base. Without the reset, FCreation and
// its sessions would be gone while the inherited Thread still existed.
TServiceRapportErreur::~TServiceRapportErreur() {
  // The thread uses the creation's sessions: it goes first.
  Thread.reset();
}

void TServiceRapportErreur::SetTimeOuts(int32_t AResolutionMs, int32_t AConnexionMs, int32_t AEnvoiMs,
                                        int32_t AReceptionMs) {
  FTimeOutResolutionMs = AResolutionMs;
  FTimeOutConnexionMs = AConnexionMs;
  FTimeOutEnvoiMs = AEnvoiMs;
  FTimeOutReceptionMs = AReceptionMs;
}

void TServiceRapportErreur::Envoyer(const TypeEnvoiRapportErreur& AEnvoi) {
  // Kept before any test, so Envoi() returns the latest report even when nothing is posted.
  FEnvoi = AEnvoi;
  // Says that Envoyer was called, not that the report left or arrived.
  FEnvoye = true;
  // While Thread is set, a second call replaces the kept report but posts nothing.
  if (FUrl.empty() || !FCreation.SessionsHttp || Thread) return;
  // The text is made on the calling thread, so the worker needs neither FEnvoi nor the document.
  const std::string xml = DocumentRapportErreur(FCreation, FEnvoi, OptionsCommunProduits().debug)->EnTexte(false);
  TypeRequeteHttpThreadSecondaire requete;
  requete.Verbe = u"POST";
  requete.Url = FUrl;
  // The body is the text's bytes, copied unchanged.
  requete.Corps.assign(xml.begin(), xml.end());
  requete.Entetes = String(u"Content-Type: ") + kTypeContenuXmlUtf8;
  requete.TimeOutResolutionMs = FTimeOutResolutionMs;
  requete.TimeOutConnexionMs = FTimeOutConnexionMs;
  requete.TimeOutEnvoiMs = FTimeOutEnvoiMs;
  requete.TimeOutReceptionMs = FTimeOutReceptionMs;
  // The answer is not read: a small one is enough.
  requete.TailleMaxReponse = 64 * 1024;
  Lancer(FCreation.SessionsHttp->SessionParDefaut(), std::move(requete));
}

}  // namespace ql
