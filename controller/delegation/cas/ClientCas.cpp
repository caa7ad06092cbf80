/*
 * Validates a CAS ticket with one asynchronous request and interprets the server's answer.
 * TClientCas::ValiderTicket picks a validation method, builds a TServiceValidationTicket and hands
 * it to the method, whose request goes out through Executer. When the request ends, SurFinRequete
 * parses the XML and runs the interpreter that CreerMethode tied to the client, then reports to
 * the notifier. Errors found before sending are thrown to the caller of ValiderTicket, whereas
 * later ones reach only INotifEvenementCas::SurErreur. Tickets are replaced by fingerprints in the
 * journal lines written here.
 */
#include "controller/delegation/cas/ClientCas.h"

#include <string>
#include <utility>

#include "controller/delegation/cas/MethodeValidationCas.h"
#include "framework/base/Format.h"
#include "framework/internet/CodageUrl.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/chiffrement/Md5.h"

namespace ql {

namespace {

constexpr char16_t kParametreMethode[] = u"methode";
// These names are matched without regard to case, both against the "methode" parameter and against
// the end of the configured validation address.
constexpr char16_t kSamlValidate[] = u"samlValidate";
constexpr char16_t kServiceValidate[] = u"serviceValidate";
constexpr char16_t kProxyValidate[] = u"proxyValidate";
constexpr std::size_t kChiffresEmpreinte = 12;

// The length test comes first because the subtraction would wrap around for a text shorter than
// the ending. For example "/cas/SAMLVALIDATE" ends with "samlValidate", and "samlp:Success" ends
// with "Success".
bool FinitParSansCasse(StringView ATexte, StringView AFin) {
  return ATexte.size() >= AFin.size() && EnMinuscules(ATexte.substr(ATexte.size() - AFin.size())) == EnMinuscules(AFin);
}

// Decides both where a token may start and where it stops. The percent sign is included so that a
// percent-encoded ticket is taken to its end instead of being cut at the first escape.
bool EstCaractereTicket(char16_t C) {
  return (C >= u'0' && C <= u'9') || (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'-' || C == u'_' ||
         C == u'.' || C == u'~' || C == u'%';
}

}  // namespace

String EmpreinteTicketCas(StringView ATicket) {
  const platform::TEmpreinteSha256 empreinte = platform::EmpreinteSha256(StringVersUtf8(ATicket));
  // Two hex digits stand for one byte, so 12 digits take the first 6 bytes of the hash. The same
  // ticket gives the same fingerprint, which lets journal lines about it be matched.
  return u"#" + OctetsEnHexa(empreinte.data(), kChiffresEmpreinte / 2, false);
}

// Scans once from left to right, copying ordinary characters and replacing tokens. In
// "ticket=ST-12-ab&x" the "=" is no ticket character, so a token starts at index 7 and stops at
// "&"; the result is "ticket=ST-#", twelve hex digits, then "&x". In "TEST-1" the "ST-" follows a
// ticket character, so nothing is replaced.
String MasquerTicketsCas(StringView ATexte) {
  // The order is free: every entry ends with its own hyphen, so none is the beginning of another,
  // not even "PGT-" of "PGTIOU-".
  static constexpr StringView kPrefixes[] = {u"PGTIOU-", u"PGT-", u"TGT-", u"ST-", u"PT-"};
  String resultat;
  std::size_t i = 0;
  while (i < ATexte.size()) {
    const bool debutMot = i == 0 || !EstCaractereTicket(ATexte[i - 1]);
    std::size_t longueurPrefixe = 0;
    if (debutMot) {
      for (const StringView prefixe : kPrefixes) {
        // Near the end of the text substr returns fewer characters, so the comparison simply
        // fails.
        if (ATexte.substr(i, prefixe.size()) == prefixe) {
          longueurPrefixe = prefixe.size();
          break;
        }
      }
    }
    if (longueurPrefixe == 0) {
      resultat += ATexte[i++];
      continue;
    }
    std::size_t fin = i + longueurPrefixe;
    while (fin < ATexte.size() && EstCaractereTicket(ATexte[fin])) ++fin;
    resultat += ATexte.substr(i, longueurPrefixe);
    // The hash covers the prefix too, so the fingerprint equals the one EmpreinteTicketCas gives
    // for the whole ticket in the validation line.
    resultat += EmpreinteTicketCas(ATexte.substr(i, fin - i));
    i = fin;
  }
  return resultat;
}

// ---- TServiceValidationTicket ----

TServiceValidationTicket::TServiceValidationTicket(IPtr<INotifEvenementCas> ANotifieur,
                                                   const TIdentifiantCasAsync& AIdentifiantAppel, StringView ATicket,
                                                   IPtr<ISessionsClientsHttp> ASessions,
                                                   const TypeJournalisationEchecCASCP& AJournalisationEchec,
                                                   int32_t ATimeOutMs)
    : FNotifieur(std::move(ANotifieur)),
      FIdentifiantAppel(AIdentifiantAppel),
      FTicket(ATicket),
      FSessions(std::move(ASessions)),
      FJournalisationEchec(AJournalisationEchec),
      FTimeOutMs(ATimeOutMs) {}

void TServiceValidationTicket::Executer(StringView AVerbe, StringView AUrl, const std::vector<uint8_t>& ACorps,
                                        StringView AEntetes) {
  TypeUrlDecomposee url;
  // This checks the final address, after the method has completed it, whereas ValiderTicket checks
  // only the configured base. The address may carry the ticket, so it is masked before it enters
  // the message.
  if (!url.TrySetUrlComplete(AUrl) || !url.Https || EnMinuscules(url.Protocole) != u"https")
    throw TCASUtilitaire::CreerExceptionErreurCAS(
        ChargerChaineRessource(ClientCas_RS_ProblemeConfiguration), eCAS_Conf_URLServeurCAS,
        Format(ClientCas_RS_ValidationNonHttps_S, MasquerTicketsCas(AUrl)), FJournalisationEchec);
  TypeRequeteHttpThreadSecondaire requete;
  requete.Verbe = String(AVerbe);
  requete.Url = String(AUrl);
  requete.Corps = ACorps;
  requete.Entetes = String(AEntetes);
  // The limit applies to each of the four phases separately, so a whole request can last longer
  // than FTimeOutMs.
  requete.TimeOutResolutionMs = requete.TimeOutConnexionMs = requete.TimeOutEnvoiMs = requete.TimeOutReceptionMs =
      FTimeOutMs;
  Lancer(FSessions->SessionParDefaut(), std::move(requete));
}

// Handles a failed request, an unreadable answer, a refusal by the interpreter and a success in
// that order. Each of these paths makes a single notifier call; a new branch must do the same, or
// the login waiting on it gets no reply or two.
void TServiceValidationTicket::SurFinRequete(const std::exception_ptr& AErreur, const std::vector<uint8_t>& AReponse) {
  if (AErreur) {
    String message;
    // An exception_ptr cannot be inspected directly, so it is rethrown here to reach its message.
    // The last handler gives a default text to exceptions not derived from std::exception.
    try {
      std::rethrow_exception(AErreur);
    } catch (const std::exception& e) {
      message = MessageException(e);
    } catch (...) {
      message = ChargerChaineRessource(QLThread_RS_AucunMessage);
    }
    FJournalisationEchec.CodeErreur = static_cast<TypeErreurCAS>(0);
    FNotifieur->SurErreur(FIdentifiantAppel, message, FJournalisationEchec);
    return;
  }
  const TDocumentDOM document = TXMLUtils::NouveauDocument();
  if (!document->ChargerOctets(AReponse.data(), AReponse.size())) {
    // Latin-1 gives a character to every byte value, so the answer can be shown whatever its real
    // encoding. An empty answer gives an empty text.
    const String texte =
        Latin1VersString(std::string_view(reinterpret_cast<const char*>(AReponse.data()), AReponse.size()));
    const String message =
        Format(ClientCas_RS_ErreurLectureXml_SS, ChargerChaineRessource(ClientCas_RS_ErreurLectureXml), texte);
    // No exception is built on this path, so the report's fields are set by hand.
    FJournalisationEchec.CodeErreur = eCAS_FormatSAML_Result;
    FJournalisationEchec.IdentifiantCAS = TypeLoginOffusque();
    FJournalisationEchec.GenreErreur = GEC_ConfigurationSAML;
    FJournalisationEchec.ReponseValidationServeurCAS = message;
    FNotifieur->SurErreur(FIdentifiantAppel, message, FJournalisationEchec);
    return;
  }
  TInterpretationReponseCas interpretation;
  try {
    // The interpreter, set beforehand through SetInterpreteur, throws when the server refused the
    // ticket. The TExceptionCas handler has to stay ahead of the general one, which would replace
    // the precise kind by 0.
    interpretation = FInterpreteur(document, FJournalisationEchec);
  } catch (const TExceptionCas& e) {
    FJournalisationEchec.CodeErreur = e.ErreurCas();
    FNotifieur->SurErreur(FIdentifiantAppel, e.Message(), FJournalisationEchec);
    return;
  } catch (const std::exception& e) {
    FJournalisationEchec.CodeErreur = static_cast<TypeErreurCAS>(0);
    FNotifieur->SurErreur(FIdentifiantAppel, MessageException(e), FJournalisationEchec);
    return;
  }
  FJournalisationEchec.ReponseValidationServeurCAS = Utf8VersString(interpretation.Validation.Xml());
  FNotifieur->SurReussite(FIdentifiantAppel, FTicket, interpretation.Validation, interpretation.Saml);
}

// ---- TClientCas ----

TClientCas::TClientCas(const TypeParamAuthCas& AParamAuthCas, const TGUID& AIdDelegation,
                       const TGUID& AIdSourceIdentifiant, IPtr<ICustomJournal> AJournal,
                       IPtr<ISessionsClientsHttp> ASessions)
    : TClientAuthentification(std::move(AJournal)),
      FParamAuthCas(AParamAuthCas),
      FIdDelegation(AIdDelegation),
      FIdSourceIdentifiant(AIdSourceIdentifiant),
      FUtilitaire(AParamAuthCas) {
  // There is no caller's report yet, so a local one satisfies the call and is dropped; the
  // exception alone carries the error out.
  if (!FParamAuthCas.UrlCasEstRenseignee()) {
    TypeJournalisationEchecCASCP journal;
    throw TCASUtilitaire::CreerExceptionErreurCAS(
        ChargerChaineRessource(ClientCas_RS_ProblemeConfiguration), eCAS_Conf_URLServeurCAS,
        ChargerChaineRessource(ClientCas_RS_UrlServeurCasNonRenseignee), journal);
  }
  FSessions = std::move(ASessions);
}

// Kept out of the constructor because making a method calls GetUrlService, which is pure virtual
// and cannot reach the subclass while the base is being built. ValiderTicket calls this on first
// use if the subclass has not done so.
void TClientCas::CreerMethodeDefaut() {
  FMethodeParDefaut = CreerMethodeParDefaut();
}

TExceptionCas TClientCas::ErreurCas(TypeErreurCAS AErreur, StringView AMessage,
                                    TypeJournalisationEchecCASCP& AJournalisation) const {
  return TCASUtilitaire::CreerExceptionErreurCAS(ChargerChaineRessource(CASUtilitaire_RS_EchecAuthentificationCas),
                                                 AErreur, AMessage, AJournalisation);
}

// Answers null for an unknown name and leaves the reaction to the callers. The service address is
// read once, when the method is made, so a cached method does not see a later change of
// GetUrlService. The interpreters hold a bare pointer to this client, which must therefore still
// exist when the answer is read.
IPtr<IMethodeValidationCas> TClientCas::CreerMethode(StringView ANom, StringView ABase) {
  const String service = GetUrlService();
  if (EnMinuscules(ANom) == EnMinuscules(kSamlValidate))
    return Creer<TMethodeSamlValidate>(ABase, service, [this](const TDocumentDOM& D, TypeJournalisationEchecCASCP& J) {
      return InterpreterReponseSaml(D, J);
    });
  // serviceValidate and proxyValidate share one interpreter, since both answer with a
  // cas:serviceResponse.
  const auto cas = [this](const TDocumentDOM& D, TypeJournalisationEchecCASCP& J) {
    return InterpreterReponseCas(D, J);
  };
  if (EnMinuscules(ANom) == EnMinuscules(kServiceValidate)) return Creer<TMethodeServiceValidate>(ABase, service, cas);
  if (EnMinuscules(ANom) == EnMinuscules(kProxyValidate)) return Creer<TMethodeProxyValidate>(ABase, service, cas);
  return nullptr;
}

// A standard configuration uses samlValidate on the server address. Otherwise the end of
// UrlValidationCas names the method, so an address ending in "/proxyValidate" gives
// TMethodeProxyValidate. In that case the base passed on still contains the method's name.
IPtr<IMethodeValidationCas> TClientCas::CreerMethodeParDefaut() {
  const String base = FParamAuthCas.ConfigStandard ? FParamAuthCas.UrlServeurCas : FParamAuthCas.UrlValidationCas;
  const StringView validation = FParamAuthCas.UrlValidationCas;
  IPtr<IMethodeValidationCas> methode;
  if (FParamAuthCas.ConfigStandard || FinitParSansCasse(validation, kSamlValidate))
    methode = CreerMethode(kSamlValidate, base);
  else if (FinitParSansCasse(validation, kServiceValidate))
    methode = CreerMethode(kServiceValidate, base);
  else if (FinitParSansCasse(validation, kProxyValidate))
    methode = CreerMethode(kProxyValidate, base);
  // Reached when the validation address ends with none of the three names. The message is empty,
  // so the kind is what tells the catcher the cause.
  if (!methode) {
    TypeJournalisationEchecCASCP journal;
    throw ErreurCas(eCAS_MethodeValidation, u"", journal);
  }
  return methode;
}

IPtr<IMethodeValidationCas> TClientCas::CreerMethodeValidation(StringView ANomMethode) {
  String requete;
  const String base = FParamAuthCas.ConfigStandard ? FParamAuthCas.UrlServeurCas
                                                   : FParamAuthCas.GetUrlValidationCasSansMethode(requete);
  IPtr<IMethodeValidationCas> methode = CreerMethode(ANomMethode, base);
  // An unknown name is not an error: a new default method is made, and that one may raise if the
  // configured address names no method.
  return methode ? methode : CreerMethodeParDefaut();
}

void TClientCas::ValiderTicket(String& AParamUrl, StringView ATicket, const IPtr<INotifEvenementCas>& ANotifieur,
                               const TIdentifiantCasAsync& AIdentifiantAppel,
                               TypeJournalisationEchecCASCP& AJournalisation) {
  const TypeDonneesClientLogin& donnees = AIdentifiantAppel.DonneesClientLogin;
  if (Journal())
    Journal()->EcrireFormat(ClientCas_RS_ValidationTicket_SSDDS, EmpreinteTicketCas(ATicket),
                            donnees.IdSource.EnTexte(), static_cast<int32_t>(donnees.ModeDeLogin),
                            static_cast<int32_t>(donnees.GenreBaseDemandee), donnees.IdentifiantBase);
  // Taking the parameter out must come before Valider, which receives AParamUrl; otherwise
  // "methode" would still be among the parameters given to it.
  const String nomMethode = ExtraireParametreUrl(kParametreMethode, AParamUrl, true);
  try {
    // The default is made even when a method is named, so a validation address without a known
    // method raises in both cases.
    if (!FMethodeParDefaut) CreerMethodeDefaut();
    const IPtr<IMethodeValidationCas> methode =
        nomMethode.empty() ? FMethodeParDefaut : CreerMethodeValidation(nomMethode);
    // Recorded before the checks below so that their failures name the method, and before the
    // service is built, because the service keeps its own copy of the report.
    AJournalisation.MethodeValidationTicketCAS = methode->GetNomMethode();
    // Every method sends to this address or below it.
    const String base = FParamAuthCas.ConfigStandard ? FParamAuthCas.UrlServeurCas : FParamAuthCas.UrlValidationCas;
    if (!EstUrlHttps(base))
      throw TCASUtilitaire::CreerExceptionErreurCAS(ChargerChaineRessource(ClientCas_RS_ProblemeConfiguration),
                                                    eCAS_Conf_URLServeurCAS,
                                                    Format(ClientCas_RS_ValidationNonHttps_S, base), AJournalisation);
    const auto service =
        Creer<TServiceValidationTicket>(ANotifieur, AIdentifiantAppel, ATicket, FSessions, AJournalisation, FTimeOutMs);
    String complement;
    // Only this mode needs the establishment code; in the others the complement stays empty.
    // Without a code the validation stops here, before anything is sent.
    if (FParamAuthCas.ModePremiereConnexion == mpcChercherParIdProduit) {
      const String code = GetCodeEtablissement();
      if (code.empty())
        throw TCASUtilitaire::CreerExceptionErreurCAS(
            ChargerChaineRessource(ClientCas_RS_ProblemeConfiguration), eCAS_Conf_RNE,
            ChargerChaineRessource(ClientCas_RS_CodeEtablissementNonRenseigne), AJournalisation);
      complement = ComplementCodeEtablissementCas(code);
    }
    methode->Valider(ATicket, AParamUrl, complement, service);
  } catch (const std::exception& e) {
    // The exact ticket is replaced first, which also covers one without a known prefix; then other
    // ticket-shaped tokens are masked.
    if (Journal())
      Journal()->EcrireFormat(
          ClientCas_RS_EchecAvantValidation_SS,
          MasquerTicketsCas(RemplacerTout(MessageException(e), ATicket, EmpreinteTicketCas(ATicket))),
          NomClasseException(e));
    // Rethrows the same exception, so the caller can still catch a TExceptionCas and read its
    // kind.
    throw;
  }
}

void TClientCas::JournaliserReponse(const TDocumentDOM& AReponse) const {
  // Leaving early spares turning the document into text when there is no journal.
  if (!Journal()) return;
  Journal()->EcrireFormat(ClientCas_RS_EchecReponseServeur_S,
                          MasquerTicketsCas(Utf8VersString(AReponse->EnTexte(true))));
}

TInterpretationReponseCas TClientCas::InterpreterReponseSaml(const TDocumentDOM& AReponse,
                                                             TypeJournalisationEchecCASCP& AJournalisation) {
  const TNoeudDOM reponse = AReponse->SelectionnerNoeud("//*[local-name()=\"Response\"]");
  if (reponse.EstNul()) {
    JournaliserReponse(AReponse);
    throw ErreurCas(eCAS_FormatSAML_Result, ChargerChaineRessource(ClientCas_RS_FormatSamlNonReconnu), AJournalisation);
  }
  const std::string espace = reponse.EspaceNoms();
  platform::TEspacesNomsXPath& prefixes = AReponse->EspacesNomsSelection();
  if (espace == kEspaceNomsSaml11Protocole) {
    prefixes.Declarer("saml", kEspaceNomsSaml11Assertion);
    prefixes.Declarer("samlp", kEspaceNomsSaml11Protocole);
  } else if (espace == kEspaceNomsSaml20Protocole) {
    prefixes.Declarer("saml", kEspaceNomsSaml20Assertion);
    prefixes.Declarer("samlp", kEspaceNomsSaml20Protocole);
  } else {
    JournaliserReponse(AReponse);
    throw ErreurCas(eCAS_FormatSAML_Namespace, ChargerChaineRessource(ClientCas_RS_FormatSamlNonReconnu),
                    AJournalisation);
  }
  const TNoeudDOM statut = AReponse->SelectionnerNoeud("//samlp:StatusCode/@Value");
  if (!statut.EstNul()) {
    const String valeur = Utf8VersString(statut.Valeur());
    // Only the end is compared because the value is qualified differently between versions:
    // "samlp:Success" in 1.1, a longer URN ending in ":Success" in 2.0.
    if (!FinitParSansCasse(valeur, u"Success")) {
      const TNoeudDOM texte = AReponse->SelectionnerNoeud("//samlp:StatusMessage/text()");
      const String message = texte.EstNul() ? String() : Utf8VersString(texte.Valeur());
      JournaliserReponse(AReponse);
      // The server's own explanation is preferred; the bare status code is shown only when there
      // is none, and under a different kind.
      if (!message.empty())
        throw ErreurCas(eCAS_samlValidate_Message, Format(ClientCas_RS_TicketRejeteMotif_S, message), AJournalisation);
      throw ErreurCas(eCAS_samlValidate_Statut, Format(ClientCas_RS_TicketRejeteCode_S, valeur), AJournalisation);
    }
  }
  // The flag travels through SurReussite, so the receiver knows which kind of answer to ask
  // ExtraireIdCas to read.
  return {AReponse->Noeud(), true};
}

// A refusal is recognised by the code attribute of authenticationFailure, and the element's text
// gives the reason. With code "INVALID_TICKET" and no text, the error is
// eCAS_serviceValidate_Statut quoting that code; with a text, it is eCAS_serviceValidate_Message
// quoting the text.
TInterpretationReponseCas TClientCas::InterpreterReponseCas(const TDocumentDOM& AReponse,
                                                            TypeJournalisationEchecCASCP& AJournalisation) {
  // The prefix must be bound before the query below, which names its elements with it.
  AReponse->EspacesNomsSelection().Declarer("cas", kEspaceNomsCas);
  const TNoeudDOM code = AReponse->SelectionnerNoeud("//cas:serviceResponse/cas:authenticationFailure/@code");
  if (!code.EstNul()) {
    const TNoeudDOM texte = AReponse->SelectionnerNoeud("//cas:serviceResponse/cas:authenticationFailure/text()");
    const String message = texte.EstNul() ? String() : Utf8VersString(texte.Valeur());
    JournaliserReponse(AReponse);
    if (!message.empty())
      throw ErreurCas(eCAS_serviceValidate_Message, Format(ClientCas_RS_TicketRejeteMotif_S, message), AJournalisation);
    throw ErreurCas(eCAS_serviceValidate_Statut, Format(ClientCas_RS_TicketRejeteCode_S, Utf8VersString(code.Valeur())),
                    AJournalisation);
  }
  return {AReponse->Noeud(), false};
}

}  // namespace ql
