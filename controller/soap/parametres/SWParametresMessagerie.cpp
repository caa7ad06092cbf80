/*
 * Reads, stores and tests the mail settings, and hands out the results of asynchronous sendings.
 * Storing merges the client's flat parameters into a copy of the stored settings, so accounts and
 * fields the client does not send are kept. The password leaves only as a mask, and the same mask
 * coming back means "unchanged". A test runs on the stored settings, so new ones must be set
 * first; its trace is cleared of the password before it is returned.
 */
#include "controller/soap/parametres/SWParametresMessagerie.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "comm/courriel/EnvoiCourriersHtml.h"
#include "comm/smtp/TestParametresSMTP.h"
#include "framework/base/Base64.h"
#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"
#include "framework/traces/CustomTraceur.h"

namespace ql {

// The port is served over SOAP only, never through a generated
// implementation of the invocation layer: the declaration links to nothing
// generated.
QL_SERVICE_INVOCABLE_DECLARATION(ISWParametresMessagerie)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWParametresMessagerie)
bool QlEnregistrerInterfaceGeneree(const ISWParametresMessagerie*) { return false; }

namespace {

// Returns its own argument by reference so that the check can stand inside an assignment; ANom
// only names the field in the fault.
const String& Borne(const String& ATexte, const char16_t* ANom) {
  if (ATexte.size() > kLongueurMaxTexteParametresMessagerie)
    throw Exception(Format(SWParametresMessagerie_RS_TexteTropLong_SD, String(ANom),
                           static_cast<int>(kLongueurMaxTexteParametresMessagerie)));
  return ATexte;
}

String Base64DeUtf8(StringView ATexte) {
  const std::string utf8 = StringVersUtf8(ATexte);
  return OctetsEnBase64(utf8.data(), utf8.size());
}

// Empty when the tracer does not write to memory. The view points into octets, which must live
// until the conversion; the three bytes skipped are the UTF-8 byte order mark, which would
// otherwise open the text as a stray character.
String ContenuTraceur(TCustomTraceur& ATraceur) {
  TMemoryStream* flux = ATraceur.Stream().EnMemoire();
  if (flux == nullptr) return {};
  const std::vector<uint8_t> octets = flux->Bytes();
  std::string_view utf8(reinterpret_cast<const char*>(octets.data()), octets.size());
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
  return Utf8VersString(utf8);
}

}  // namespace

void TSWParametresMessagerie::AffecterClassVar(const TDictionnaireExtensions& AExtensions,
                                               TComposantsServicesSoap& AComposants) {
  DefinirClassVar(AComposants, {ComposantRequis<IStockageParametresInternet>(AExtensions),
                                ComposantOptionnel<IGestionnaireEnvoiCourriersHtmlAsync>(AExtensions),
                                ComposantOptionnel<IInformationApplication>(AExtensions)});
}

// Works on a copy, so an overlong field raises before anything is stored.
TypeParametresSmtp TSWParametresMessagerie::Fusionner(const TypeParametresSmtp& AStockes,
                                                      const TParametresMessagerie& AParametres) {
  TypeParametresSmtp parametres = AStockes;
  TypeConfigSmtp& config = parametres.ConfigSmtp;
  config.NomServeur = Borne(AParametres.NomServeur, u"NomServeur");
  config.PortTcpServeur = AParametres.PortTcpServeur;
  config.AvecAuthentification = AParametres.AvecAuthentification;
  config.Identifiant = TypeLoginOffusque(Borne(AParametres.Identifiant, u"Identifiant"));
  // The mask a read gave back untouched: the stored password stays.
  if (AParametres.MotDePasse != kMasqueMotDePasseMessagerie)
    config.MotDePasse = TypeMotDePasseOffusque(Borne(AParametres.MotDePasse, u"MotDePasse"));
  config.TLSImplicite = AParametres.TLSImplicite;
  config.SansChiffrement = AParametres.SansChiffrement;
  config.AccepterAnciennesVersionsTLS = AParametres.AccepterAnciennesVersionsTLS;
  config.TimeOut = AParametres.TimeOut;
  // Runs once all connection fields are set, so that it completes the merged values and not the
  // stored ones.
  config.CompleterValeursParDefaut();

  const String& adresse = Borne(AParametres.AdresseExpediteur, u"AdresseExpediteur");
  TypeInfoExpediteurSmtp expediteur;
  // Starts from the stored account with the same address, the last one if several match, to keep
  // the fields the client does not send. With no match a new account is built.
  for (const TypeInfoExpediteurSmtp& compte : parametres.ComptesExpediteur.InfoExpediteurs)
    if (compte.NomEtAdresse.Adresse == adresse) expediteur = compte;
  expediteur.NomEtAdresse = TypeNomEtAdresseEMail::Create(Borne(AParametres.NomExpediteur, u"NomExpediteur"), adresse);
  expediteur.AdresseReponse = Borne(AParametres.AdresseReponse, u"AdresseReponse");
  expediteur.ConserverUneCopie = AParametres.ConserverUneCopie;
  expediteur.AdresseDesCopies = Borne(AParametres.AdresseDesCopies, u"AdresseDesCopies");
  expediteur.TousEnCopieCachee = AParametres.TousEnCopieCachee;
  TypeComptesExpediteur& comptes = parametres.ComptesExpediteur;
  comptes.AjouterInfoExpediteur(expediteur);
  // The account in use first: a storage that keeps one account keeps it.
  const auto utilise = std::find_if(comptes.InfoExpediteurs.begin(), comptes.InfoExpediteurs.end(),
                                    [&](const TypeInfoExpediteurSmtp& AInfo) { return AInfo.NomEtAdresse.Adresse == adresse; });
  // Moves the account to the front and keeps the others in order: with C in use, A, B, C becomes
  // C, A, B.
  if (utilise != comptes.InfoExpediteurs.end()) std::rotate(comptes.InfoExpediteurs.begin(), utilise, utilise + 1);
  return parametres;
}

// Replaces each form in which the password may appear in an SMTP trace. The first is the PLAIN
// credential, NUL login NUL password: "u" and "p" give "AHUAcA==". That text contains "cA==", the
// Base64 of "p" alone, so masking the shorter form first would leave "AHUA" behind. The ANSI form
// matters for accented passwords, whose bytes differ from UTF-8. With no password the trace is
// returned as it is.
String TSWParametresMessagerie::MasquerSecrets(String ATrace, const TypeConfigSmtp& AConfig) {
  const String motDePasse = AConfig.MotDePasse.GetValeur();
  if (motDePasse.empty()) return ATrace;
  const String login = AConfig.Identifiant.GetValeur();
  // Built from a count and a character, since a literal u"\0" would be read as an empty string.
  String plain(1, u'\0');
  plain += login;
  plain += u'\0';
  plain += motDePasse;
  const std::vector<uint8_t> ansi = TEncoding::ANSI()->GetBytes(motDePasse);
  // The longest forms first: a form never hides inside a shorter one's mask.
  for (const String& secret : {Base64DeUtf8(plain), Base64DeUtf8(motDePasse), TableauOctetsEnBase64(ansi), motDePasse})
    if (!secret.empty()) ATrace = RemplacerTout(ATrace, secret, u"****");
  return ATrace;
}

void TSWParametresMessagerie::SetParametresMessagerie(TParametresMessagerie* AParametres) {
  if (AParametres == nullptr) throw Exception(Format(RegistresSoap_RS_ParametreAbsent_S, String(u"AParametres")));
  IStockageParametresInternet& stockage = *Composants().StockageParametresInternet;
  // The merge finishes before the storage is written, so a fault in it leaves the settings as they
  // were.
  stockage.SetParametresSmtp(Fusionner(stockage.GetParametresSmtp(), *AParametres));
}

TParametresMessagerie* TSWParametresMessagerie::GetParametresMessagerie() {
  const TypeParametresSmtp parametres = Composants().StockageParametresInternet->GetParametresSmtp();
  const TypeConfigSmtp& config = parametres.ConfigSmtp;
  const TypeInfoExpediteurSmtp expediteur = parametres.GetInfoExpediteur();
  auto resultat = std::make_unique<TParametresMessagerie>();
  resultat->NomServeur = config.NomServeur;
  resultat->PortTcpServeur = config.PortTcpServeur;
  resultat->NomExpediteur = expediteur.NomEtAdresse.Nom;
  resultat->AdresseExpediteur = expediteur.NomEtAdresse.Adresse;
  resultat->AdresseReponse = expediteur.AdresseReponse;
  resultat->ConserverUneCopie = expediteur.ConserverUneCopie;
  resultat->AdresseDesCopies = expediteur.AdresseDesCopies;
  resultat->TousEnCopieCachee = expediteur.TousEnCopieCachee;
  resultat->AvecAuthentification = config.AvecAuthentification;
  resultat->Identifiant = config.Identifiant.GetValeur();
  // The mask shows that a password exists; without one the field is left at its default.
  if (!config.MotDePasse.GetValeur().empty()) resultat->MotDePasse = kMasqueMotDePasseMessagerie;
  resultat->TLSImplicite = config.TLSImplicite;
  resultat->SansChiffrement = config.SansChiffrement;
  resultat->AccepterAnciennesVersionsTLS = config.AccepterAnciennesVersionsTLS;
  resultat->TimeOut = static_cast<uint32_t>(config.TimeOut);
  // The caller receives the raw pointer; until here the unique_ptr frees the object if a step
  // raises.
  return resultat.release();
}

void TSWParametresMessagerie::SetEnvoiServeurPossible(bool) {
  LeverActionNonSupportee();
}

bool TSWParametresMessagerie::GetEnvoiServeurPossible() {
  // No return follows: the call has to throw.
  LeverActionNonSupportee();
}

void TSWParametresMessagerie::SetStockageDedieApplicatif(bool) {
  LeverActionNonSupportee();
}

TResultatTestMessagerie* TSWParametresMessagerie::Tester() {
  auto resultat = std::make_unique<TResultatTestMessagerie>();
  IStockageParametresInternet& stockage = *Composants().StockageParametresInternet;
  const TypeParametresEmail parametresEmail = stockage.GetParametresEmail();
  // Incomplete settings end the test before any connection; the result goes back with its default
  // fields.
  if (parametresEmail.ParametresIncomplets()) return resultat.release();
  // Declared before the senders below, which hold its address while they run.
  TCustomTraceur traceur;
  IPtr<IResultat> envoi;
  if (const IPtr<IInformationApplication>& information = Composants().InformationApplication) {
    // A mail to the sender, through the stored settings and their method.
    TTestParametresSMTP test(information);
    test.ParametresSmtp = stockage.GetParametresSmtp();
    test.Traceur = &traceur;
    test.GestionnaireMethodeEnvoiEMail = stockage.GetGestionnaireMethodeEnvoiEMail();
    envoi = test.Tester(nullptr);
  } else {
    // No product to name: the connection alone is tried.
    TEnvoiCourriersHtml lot(kNomMailerTestParametresMessagerie);
    envoi = lot.EnvoyerTout(parametresEmail, true, &traceur, false, nullptr);
  }
  // A failure of the session itself (refused credentials, say) comes as an
  // error among the sub-results of a result that counts no failed mail.
  bool echec = !envoi || envoi->EstErreur();
  // One sub-result in error is enough to fail the test, and so is having no result at all.
  if (envoi)
    for (const IPtr<IResultat>& sousResultat : envoi->GetTousLesSousResultats()) echec = echec || sousResultat->EstErreur();
  resultat->Succes = !echec;
  // The trace is filled on failure too, when it is most needed.
  resultat->Trace = MasquerSecrets(ContenuTraceur(traceur), stockage.GetConfigSmtp());
  return resultat.release();
}

TResultatEnvoiEmails* TSWParametresMessagerie::RecupererResultatEnvoiEmail(const String& AIdentifiantEnvoiMail) {
  const IPtr<IGestionnaireEnvoiCourriersHtmlAsync>& envoi = Composants().GestionnaireEnvoiCourriersHtmlAsync;
  if (!envoi) throw Exception(ChargerChaineRessource(SWParametresMessagerie_RS_EnvoiAsyncAbsent));
  String statut, erreurs;
  bool enEchec = false;
  try {
    // An overlong identifier raises a plain Exception, which the handler below does not catch, so
    // it reaches the client as a fault and not as a null result.
    if (!envoi->RecupererResultat(Borne(AIdentifiantEnvoiMail, u"AIdentifiantEnvoiMail"), statut, enEchec, erreurs))
      return nullptr;
  } catch (const EListError&) {
    return nullptr;  // unknown, or already taken
  }
  auto resultat = std::make_unique<TResultatEnvoiEmails>();
  resultat->Rapport = std::move(statut);
  resultat->AuMoinsUnEchec = enEchec;
  resultat->DetailsEchec = std::move(erreurs);
  return resultat.release();
}

}  // namespace ql
