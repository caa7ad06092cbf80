/*
 * Turns the events of HTTP exchanges into journal text: an XML element for a response, a
 * plain-text block for a request. EnregistrerEvenement is the entry point in both cases: it
 * filters on the kind of event, builds the whole text in memory and writes it in one call.
 * EcrireLigne passes each line on with the closing text the class supplies, which keeps an XML
 * file well closed. File names come from a timestamp, with the prefix inserted between the folder
 * and the date.
 */
#include "controller/journaux/JournauxHttp.h"

#include "web/http/FiltreFailleXSS.h"
#include "web/http/TraitementRequeteHttp.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Format.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

constexpr int64_t kMsParJourJournauxHttp = 86400000;

// A text from the request on one line of the trace: its controls (line
// breaks included) become "?".
String SansControlesTraceHttp(StringView ATexte) {
  String resultat(ATexte);
  for (char16_t& c : resultat) {
    if (c < 0x20 || c == 0x7F) c = u'?';
  }
  return resultat;
}

void AjouterEnteteTraceHttp(String& ATexte, StringView ANom, StringView AValeur) {
  ATexte += SansControlesTraceHttp(ANom);
  ATexte += u" : ";
  // The secret test comes first, so the value of a credential header is never copied, not even in
  // part.
  if (EstEnteteSecretHttp(ANom)) {
    ATexte += kValeurMasqueeHttp;
  } else if (MemeNomEnteteHttp(ANom, u"Referer") && AValeur.find(u'?') != StringView::npos) {
    // The page a request comes from may carry secrets in its query too.
    const size_t requete = AValeur.find(u'?') + 1;
    // The cut falls just after the "?": for "/p?a=1", "/p?" is kept as it is and only "a=1" goes
    // through the masking, which is given a query without its "?", as for the request line.
    ATexte += SansControlesTraceHttp(AValeur.substr(0, requete));
    ATexte += SansControlesTraceHttp(MasquerParametresSecretsHttp(AValeur.substr(requete)));
  } else {
    ATexte += SansControlesTraceHttp(AValeur);
  }
  ATexte += u"\r\n";
}

// The value is placed between the quotes unchanged, so the caller must already have encoded or
// filtered any quote or markup character in it.
void AjouterAttributJournalHttp(String& AElement, StringView ANom, StringView AValeur) {
  AElement += u' ';
  AElement += ANom;
  AElement += u"=\"";
  AElement += AValeur;
  AElement += u'"';
}

}  // namespace

// ---- TJournalHttpCommun ----

TJournalHttpCommun::TJournalHttpCommun(String ANom, String AChemin, uint8_t AQuotidien, uint8_t AModeDuree,
                                       int32_t ATailleMaxMo, uint8_t AOption, String APrefixe)
    : TJournalHttpPeriodiqueSimple(std::move(ANom), std::move(AChemin), AModeDuree, AQuotidien != 0, hjAucun, false,
                                   ATailleMaxMo, AOption),
      FPrefixe(std::move(APrefixe)) {}

String TJournalHttpCommun::NomFichierA(int64_t AHorodatageUtcMs) const {
  // The base's name must begin with the folder, since its length is used as the cut: with folder
  // "J/", prefix "P-" and base name "J/yyyy-mm.log", the result is "J/P-yyyy-mm.log".
  const String nom = NomFichierDe(AHorodatageUtcMs);
  return Dossier() + FPrefixe + nom.substr(Dossier().size());
}

String TJournalHttpCommun::GetNomFichier() {
  return NomFichierA(Maintenant());
}

String TJournalHttpCommun::HeureCourante() const {
  return FormatDateTime(u"hh:nn:ss", HorodatageUtcMsEnDateTime(Maintenant(), false));
}

void TJournalHttpCommun::EcrireLigne(StringView ATexte) {
  try {
    // TexteFermeture is virtual and asked for at each write, so a derived class changes the end of
    // its files without touching this method.
    EcrireTexte(ATexte, TexteFermeture());
  } catch (...) {
    // A journal line never fails its writer.
  }
}

// ---- TJournalHttp ----

TJournalHttp::TJournalHttp(String ANom, String AChemin, StringView AEnteteSupplementaire, uint8_t AQuotidien,
                           uint8_t AModeDuree, int32_t ATailleMaxMo, uint8_t AOption, String APrefixe)
    : TJournalHttpCommun(ANom, std::move(AChemin), AQuotidien, AModeDuree, ATailleMaxMo, AOption,
                         std::move(APrefixe)),
      FFermeture(u"\r\n</" + ANom + u">") {
  // The byte-order mark opens the header: the files start with it.
  String entete = u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet href=\"Journaux/" + ANom +
                  u".xsl\" type=\"text/xsl\"?><" + ANom + u">";
  if (!AEnteteSupplementaire.empty()) {
    entete += u"\r\n";
    entete += AEnteteSupplementaire;
  }
  // The root element opened here must match the one FFermeture closes: name "J" gives a header
  // with "<J>" and the closing "</J>". Both are built from ANom after the base is constructed,
  // which is why the base receives a copy and not the moved string.
  SetEntete(entete);
}

// ---- TJournalHttpEvenements ----

bool TJournalHttpEvenements::AccepteEvenement(const TEvenementHttp& AEvenement) {
  switch (AEvenement.Genre) {
    case GEH_Activation:
    case GEH_ErreurActivation:
    case GEH_Desativation:
    case GEH_Reponse:
      return true;
    default:
      return false;
  }
}

// Attributes with a default value are left out to keep lines short, so a reader must take a
// missing S as status 200 and a missing NS or NO as zero. A plain GET of "/a" answered with 200
// gives H, IP, M and URI only. Texts taken from the exchange or its tracking record are encoded or
// filtered before they become attributes.
String TJournalHttpEvenements::ElementReponse(const TEchangeConnexionHttp& AEchange) const {
  const TSuiviConnexionHttp& suivi = AEchange.Suivi;
  String element = u"<E";
  AjouterAttributJournalHttp(element, u"H", HeureCourante());
  AjouterAttributJournalHttp(element, u"IP", TFiltreFailleXSS::HTMLEncode(AEchange.AdresseClient));
  AjouterAttributJournalHttp(element, u"M", TFiltreFailleXSS::AutoriserAlphabetique(AEchange.Methode, u"?"));
  // URI and A exclude each other: a named call is identified by its name, other requests by their
  // relative URL.
  if (suivi.NomAppel.empty()) {
    AjouterAttributJournalHttp(element, u"URI", TFiltreFailleXSS::FiltrerURIPourLog(AEchange.GetUrlRelative(), u"?"));
  }
  if (AEchange.Statut != 200) AjouterAttributJournalHttp(element, u"S", Format(u"%d", AEchange.Statut));
  const String transmisPour = AEchange.ValeurEntete(u"X-Forwarded-For");
  if (!transmisPour.empty()) {
    AjouterAttributJournalHttp(element, u"X", TFiltreFailleXSS::FiltrerXForwardedForPourLog(transmisPour, u"?"));
  }
  if (suivi.NumeroSession != 0) AjouterAttributJournalHttp(element, u"NS", Format(u"%d", suivi.NumeroSession));
  if (suivi.NumeroOrdre != 0) AjouterAttributJournalHttp(element, u"NO", Format(u"%d", suivi.NumeroOrdre));
  if (!suivi.NomAppel.empty()) AjouterAttributJournalHttp(element, u"A", TFiltreFailleXSS::HTMLEncode(suivi.NomAppel));
  if (!suivi.Erreur.empty()) AjouterAttributJournalHttp(element, u"ERR", TFiltreFailleXSS::HTMLEncode(suivi.Erreur));
  if (!suivi.MessageException.empty()) {
    AjouterAttributJournalHttp(element, u"E", TFiltreFailleXSS::HTMLEncode(suivi.MessageException));
  }
  element += u" />";
  return element;
}

void TJournalHttpEvenements::EnregistrerEvenement(TEvenementHttp& AEvenement) {
  if (AEvenement.Genre != GEH_Reponse || AEvenement.Echange == nullptr) return;
  TEchangeConnexionHttp& echange = *AEvenement.Echange;
  if (!echange.Suivi.IgnorerSuivi) Ecrire(ElementReponse(echange));
  // The reset follows the write because ElementReponse reads this record. It also runs for an
  // ignored response, so that its tracking data is not left for a later one.
  echange.Suivi.Init();
}

// ---- TJournalHttpEvenementsStats ----

TJournalHttpEvenementsStats::TJournalHttpEvenementsStats(String ANom, String AChemin,
                                                         StringView AEnteteSupplementaire, String ANomDossierStats,
                                                         uint8_t AQuotidien, uint8_t AModeDuree, int32_t ATailleMaxMo,
                                                         uint8_t AOption, String APrefixe)
    : TImplemente(std::move(ANom), std::move(AChemin), AEnteteSupplementaire, AQuotidien, AModeDuree, ATailleMaxMo,
                  AOption, std::move(APrefixe)),
      FNomDossierStats(std::move(ANomDossierStats)) {}

std::vector<String> TJournalHttpEvenementsStats::GetFichiersDuJour(int32_t ANbJours) {
  // The name is computed, not looked up, so the file need not exist. The product is made in 64
  // bits: 25 days are already 2160000000 ms, beyond an int32_t. In a monthly journal, different
  // days can give the same file.
  return {NomFichierA(Maintenant() - static_cast<int64_t>(ANbJours) * kMsParJourJournauxHttp)};
}

// ---- TTraceHttpCommun ----

bool TTraceHttpCommun::AccepteEvenement(const TEvenementHttp& AEvenement) {
  return AEvenement.Genre == GEH_EnteteRequete || AEvenement.Genre == GEH_DonneesRequete;
}

void TTraceHttpCommun::EnregistrerEvenement(TEvenementHttp& AEvenement) {
  // The filter is applied again here, so a caller that skipped AccepteEvenement still gets nothing
  // for other kinds of event. The exchange is tested before it is dereferenced below.
  if (AEvenement.Echange == nullptr || !AccepteEvenement(AEvenement)) return;
  const TEchangeConnexionHttp& echange = *AEvenement.Echange;
  // The trace's own page does not fill the trace.
  if (MemeTexte(echange.ParametreRequete(u"n"), u"Traces")) return;
  if (AEvenement.Genre == GEH_DonneesRequete) {
    // A body may hold passwords: only its size is written.
    EcrireLigne(Format(JournauxHttp_RS_CorpsRequete_D, static_cast<int64_t>(AEvenement.DonneesRecues.size())));
    return;
  }
  // The marker, the request line and a POST's headers go in one write, so
  // that the lines of requests served at once never mix.
  String texte = Format(u"%s (#%d), <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<", HeureCourante(),
                        echange.GetNumero());
  texte += u"\r\n";
  texte += SansControlesTraceHttp(echange.Methode) + u' ' + SansControlesTraceHttp(echange.CheminRelatif);
  // A query's secrets are masked as the credential headers are.
  if (!echange.Requete.empty())
    texte += u'?' + SansControlesTraceHttp(MasquerParametresSecretsHttp(echange.Requete));
  texte += Format(u" HTTP/%d.%d", echange.VersionMajeure, echange.VersionMineure);
  // The comparison is exact: other methods leave only the marker and the request line, such as
  // "GET /a?x=1 HTTP/1.1".
  if (echange.Methode == u"POST") {
    texte += u"\r\n";
    for (size_t i = 0; i < echange.EntetesConnus.size(); ++i) {
      if (!echange.EntetesConnus[i].empty()) {
        // The index links the value to its name, so kNomsEntetesConnusHttp must keep the same
        // order as EntetesConnus and be at least as long. An empty slot is skipped here, whereas
        // the other headers below are written even with an empty value.
        AjouterEnteteTraceHttp(texte, kNomsEntetesConnusHttp[i], echange.EntetesConnus[i]);
      }
    }
    for (const TEnteteHttp& entete : echange.AutresEntetes) AjouterEnteteTraceHttp(texte, entete.Nom, entete.Valeur);
  }
  EcrireLigne(texte);
}

}  // namespace ql
