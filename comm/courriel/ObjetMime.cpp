#include "comm/courriel/ObjetMime.h"

#include <algorithm>

#include "framework/base/Base64.h"
#include "framework/base/Exception.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Format.h"

namespace ql {

QL_RESOURCESTRING(ObjetMime_RS_SectionHorsLimites_DD, u"Section MIME %d hors limites (%d sections)")

namespace {

constexpr std::string_view kDebutMotMime = "=?utf-8?Q?";
constexpr std::string_view kFinMotMime = "?=";
// "=?utf-8?Q?" and "?=": what a run of encoded pieces costs beyond its bytes.
constexpr int64_t kCoutMotMime = 12;
// The encoded characters one word holds within kLongueurMaxMotEncodeMime.
constexpr size_t kCaracteresParMotMime = kLongueurMaxMotEncodeMime - 12;
constexpr size_t kLongueurLigneBase64Mime = 76;

bool EstBlancMime(char c) { return c == ' ' || c == '\t'; }

bool EstCopieTelleQuelleMime(unsigned char c) {
  return c == '!' || c == '*' || c == '+' || c == '-' || c == '/' || (c >= '0' && c <= '9') ||
         (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool EstSuiteUtf8Mime(unsigned char c) { return (c & 0xC0) == 0x80; }

// A header line whose CR and LF can start no line of their own: those not
// part of a folding (CR LF then a blank) become spaces.
String LigneEnteteNeutraliseeMime(StringView ALigne) {
  String ligne(ALigne);
  for (size_t i = 0; i < ligne.size(); ++i) {
    if (ligne[i] != u'\r' && ligne[i] != u'\n') continue;
    if (ligne[i] == u'\r' && i + 2 < ligne.size() && ligne[i + 1] == u'\n' &&
        (ligne[i + 2] == u' ' || ligne[i + 2] == u'\t')) {
      i += 2;
      continue;
    }
    ligne[i] = u' ';
  }
  return ligne;
}

// The line folded at "; ": the text up to and with ';' ends a line, the rest
// follows on a line starting with a tab; a "; " preceded by a space past the
// second position is no folding point.
void PlierLigneEnteteMime(StringView ALigne, std::vector<String>& ALignes) {
  String reste(ALigne);
  size_t depuis = 0;
  for (;;) {
    const size_t p = reste.find(u"; ", depuis);
    if (p == String::npos) break;
    if (p >= 2 && reste[p - 1] == u' ') {
      depuis = p + 1;
      continue;
    }
    ALignes.push_back(reste.substr(0, p + 1));
    reste = u"\t" + reste.substr(p + 2);
    depuis = 0;
  }
  ALignes.push_back(std::move(reste));
}

bool EstEspaceOuControleMime(char16_t c) { return c <= 32; }

String ContenuRogneMime(const String& AContenu) {
  size_t debut = 0;
  size_t fin = AContenu.size();
  while (debut < fin && EstEspaceOuControleMime(AContenu[debut])) ++debut;
  while (fin > debut && EstEspaceOuControleMime(AContenu[fin - 1])) --fin;
  return AContenu.substr(debut, fin - debut);
}

// A maximal run of plain pieces with an encoded piece on both sides: its
// first and last piece.
struct TIntervalleMime {
  size_t Debut;
  size_t Fin;
};

std::vector<TIntervalleMime> IntervallesMime(const TypeChoixEnteteMime& AChoix) {
  std::vector<TIntervalleMime> intervalles;
  size_t dernierEncode = AChoix.size();
  for (size_t i = 0; i < AChoix.size(); ++i) {
    if (!AChoix[i]) continue;
    if (dernierEncode != AChoix.size() && i > dernierEncode + 1) intervalles.push_back({dernierEncode + 1, i - 1});
    dernierEncode = i;
  }
  return intervalles;
}

// What merging a gap changes in the cost: its pieces encoded, one word less.
int64_t GainIntervalleMime(const TypeMorceauxEnteteMime& AMorceaux, const TIntervalleMime& AIntervalle) {
  int64_t delta = -kCoutMotMime;
  for (size_t i = AIntervalle.Debut; i <= AIntervalle.Fin; ++i)
    delta += AMorceaux[i].TailleValeurEncodee - AMorceaux[i].TailleValeur;
  return delta;
}

void EncoderIntervalleMime(const TIntervalleMime& AIntervalle, TypeChoixEnteteMime& AChoix) {
  for (size_t i = AIntervalle.Debut; i <= AIntervalle.Fin; ++i) AChoix[i] = true;
}

// Where merging one gap changes no other gap: the gaps that lower the cost
// are all merged, and those that leave it equal when they lie before the
// last one that lowers it (the left-to-right improvement reaches the least
// cost through them first), never after.
void AmeliorerSansRegleMime(const TypeMorceauxEnteteMime& AMorceaux, TypeChoixEnteteMime& AChoix) {
  const std::vector<TIntervalleMime> intervalles = IntervallesMime(AChoix);
  std::vector<int64_t> gains(intervalles.size());
  size_t dernierGagnant = intervalles.size();
  for (size_t i = 0; i < intervalles.size(); ++i) {
    gains[i] = GainIntervalleMime(AMorceaux, intervalles[i]);
    if (gains[i] < 0) dernierGagnant = i;
  }
  if (dernierGagnant == intervalles.size()) return;
  for (size_t i = 0; i <= dernierGagnant; ++i)
    if (gains[i] <= 0) EncoderIntervalleMime(intervalles[i], AChoix);
}

bool IntervalleAvecGuillemetMime(const TypeMorceauxEnteteMime& AMorceaux, const TIntervalleMime& AIntervalle) {
  for (size_t i = AIntervalle.Debut; i <= AIntervalle.Fin; ++i)
    if (AMorceaux[i].ContientUnGuillemet) return true;
  return false;
}

}  // namespace

TObjetMime::TObjetMime(StringView ATypeMedia, StringView ACodage) {
  FEntetes.push_back(u"Content-Type: " + String(ATypeMedia));
  if (!ACodage.empty()) FEntetes.push_back(u"Content-Transfer-Encoding: " + String(ACodage));
}

TObjetMime::~TObjetMime() { Vider(); }

void TObjetMime::Vider() { FSections.clear(); }

void TObjetMime::AjouterEntete(StringView AEntete) { FEntetes.emplace_back(AEntete); }

void TObjetMime::ModifierEntete(size_t AIndice, StringView AEntete) {
  if (AIndice < FEntetes.size()) FEntetes[AIndice] = String(AEntete);
}

TObjetMime& TObjetMime::AjouterSection(StringView ATypeMedia, StringView ACodage) {
  FSections.push_back(std::make_unique<TObjetMime>(ATypeMedia, ACodage));
  return *FSections.back();
}

TObjetMime& TObjetMime::GetSection(size_t AIndice) const {
  if (AIndice >= FSections.size())
    throw Exception(Format(ObjetMime_RS_SectionHorsLimites_DD, static_cast<int64_t>(AIndice),
                           static_cast<int64_t>(FSections.size())));
  return *FSections[AIndice];
}

String TObjetMime::EnChaine(const std::vector<String>& AEntetesSuplementaires, bool AConteneur) const {
  if (FSections.size() == 1 && ReduireSiUneSeuleSection)
    return FSections.front()->EnChaine(AEntetesSuplementaires, AConteneur);
  std::vector<String> lignes;
  if (AConteneur) lignes.emplace_back(u"MIME-Version: 1.0");
  for (const String& entete : FEntetes) PlierLigneEnteteMime(LigneEnteteNeutraliseeMime(entete), lignes);
  for (const String& entete : AEntetesSuplementaires)
    PlierLigneEnteteMime(LigneEnteteNeutraliseeMime(entete), lignes);
  String resultat;
  for (const String& ligne : lignes) {
    resultat += TEncodageEnteteMime::EncoderEntete(ligne, false);
    resultat += u"\r\n";
  }
  if (!FSections.empty()) {
    if (AConteneur) resultat += u"\r\nThis is a multi-part message in MIME format.\r\n";
    for (const std::unique_ptr<TObjetMime>& section : FSections) {
      resultat += u"\r\n--" + FSeparateur + u"\r\n";
      resultat += section->EnChaine({}, false);
    }
    resultat += u"\r\n--" + FSeparateur + u"--\r\n";
  } else {
    resultat += u"\r\n" + ContenuRogneMime(FContenu) + u"\r\n";
  }
  return resultat;
}

String TObjetMime::EncoderEnBase64(std::span<const uint8_t> AContenu) {
  if (AContenu.empty()) return String();
  return OctetsEnBase64(AContenu.data(), AContenu.size(), kLongueurLigneBase64Mime);
}

TypeMorceauEnteteMime TypeMorceauEnteteMime::Create(std::string_view AValeur, bool AGuillemetsAparies) {
  static constexpr char kHexa[] = "0123456789ABCDEF";
  TypeMorceauEnteteMime morceau;
  morceau.Valeur = std::string(AValeur);
  morceau.ValeurEncodee.reserve(AValeur.size() * 3);
  for (const char c : AValeur) {
    const auto octet = static_cast<unsigned char>(c);
    if (EstCopieTelleQuelleMime(octet)) {
      morceau.ValeurEncodee.push_back(c);
    } else {
      morceau.ValeurEncodee.push_back('=');
      morceau.ValeurEncodee.push_back(kHexa[octet >> 4]);
      morceau.ValeurEncodee.push_back(kHexa[octet & 0x0F]);
    }
    if (octet >= 0x80) morceau.ContientUnCaractereEtendu = true;
    if (AGuillemetsAparies) {
      if (c == '"') morceau.ContientUnGuillemet = true;
      if (c == '(' || c == ')') morceau.ContientUneParenthese = true;
    }
  }
  morceau.TailleValeur = static_cast<int32_t>(morceau.Valeur.size());
  morceau.TailleValeurEncodee = static_cast<int32_t>(morceau.ValeurEncodee.size());
  return morceau;
}

TypeMorceauxEnteteMime TEncodageEnteteMime::Morceaux(std::string_view AUtf8, bool AGuillemetsAparies) {
  TypeMorceauxEnteteMime morceaux;
  size_t debut = 0;
  while (debut < AUtf8.size()) {
    const bool blanc = EstBlancMime(AUtf8[debut]);
    size_t fin = debut + 1;
    while (fin < AUtf8.size() && EstBlancMime(AUtf8[fin]) == blanc) ++fin;
    morceaux.push_back(TypeMorceauEnteteMime::Create(AUtf8.substr(debut, fin - debut), AGuillemetsAparies));
    debut = fin;
  }
  return morceaux;
}

void TEncodageEnteteMime::AppliquerRegleGuillemets(const TypeMorceauxEnteteMime& AMorceaux,
                                                   TypeChoixEnteteMime& AChoix) {
  bool guillemetEncode = false;
  for (size_t i = 0; i < AMorceaux.size() && !guillemetEncode; ++i)
    guillemetEncode = AChoix[i] && AMorceaux[i].ContientUnGuillemet;
  if (!guillemetEncode) return;
  for (size_t i = 0; i < AMorceaux.size(); ++i)
    if (AMorceaux[i].ContientUnGuillemet || AMorceaux[i].ContientUneParenthese) AChoix[i] = true;
}

TypeChoixEnteteMime TEncodageEnteteMime::ChoixInitial(const TypeMorceauxEnteteMime& AMorceaux) {
  TypeChoixEnteteMime choix(AMorceaux.size());
  for (size_t i = 0; i < AMorceaux.size(); ++i) choix[i] = AMorceaux[i].ContientUnCaractereEtendu;
  AppliquerRegleGuillemets(AMorceaux, choix);
  return choix;
}

int64_t TEncodageEnteteMime::Cout(const TypeMorceauxEnteteMime& AMorceaux, const TypeChoixEnteteMime& AChoix) {
  int64_t cout = 0;
  for (size_t i = 0; i < AMorceaux.size(); ++i) {
    cout += AChoix[i] ? AMorceaux[i].TailleValeurEncodee : AMorceaux[i].TailleValeur;
    if (AChoix[i] && (i == 0 || !AChoix[i - 1])) cout += kCoutMotMime;
  }
  return cout;
}

// The recursive improvement tries every gap, then recursively every gap of
// the result, and keeps the first choice (gaps taken left to right) of
// strictly least cost. Its answer is the least cost reachable by merging
// gaps, reached by always merging the leftmost gap from which that least
// cost is still reachable. Merging a gap changes no other gap, except the
// first merge of a gap holding a quote (when the quote rule has not yet
// applied), which encodes every quote and parenthesis at once. So:
// - before that merge, a gap's merge changes the cost by its own gain, and
//   the least cost reachable is either that of merging the gaps that gain,
//   or, through one gap holding a quote, that of the line with every quote
//   and parenthesis encoded, the subgaps of the gaps merged so far and of
//   that one forced, every other subgap merged when it gains;
// - after it (or without it), AmeliorerSansRegleMime.
// Each step below takes the leftmost gap whose merge keeps the least cost
// reachable, as the recursion does, in time quadratic in the gaps at most.
TypeChoixEnteteMime TEncodageEnteteMime::MeilleurChoix(const TypeMorceauxEnteteMime& AMorceaux) {
  TypeChoixEnteteMime choix = ChoixInitial(AMorceaux);
  const std::vector<TIntervalleMime> intervalles = IntervallesMime(choix);
  std::vector<bool> avecGuillemet(intervalles.size());
  bool unGuillemetEnAttente = false;
  for (size_t i = 0; i < intervalles.size(); ++i) {
    avecGuillemet[i] = IntervalleAvecGuillemetMime(AMorceaux, intervalles[i]);
    unGuillemetEnAttente = unGuillemetEnAttente || avecGuillemet[i];
  }
  if (!unGuillemetEnAttente) {
    AmeliorerSansRegleMime(AMorceaux, choix);
    return choix;
  }

  // The line with every quote and parenthesis encoded, its subgaps, and for
  // each gap of the initial choice the cost its subgaps add when forced.
  TypeChoixEnteteMime avecRegle = choix;
  for (size_t i = 0; i < AMorceaux.size(); ++i)
    if (AMorceaux[i].ContientUnGuillemet || AMorceaux[i].ContientUneParenthese) avecRegle[i] = true;
  const std::vector<TIntervalleMime> sousIntervalles = IntervallesMime(avecRegle);
  int64_t coutMinRegle = Cout(AMorceaux, avecRegle);
  std::vector<int64_t> gainsSous(sousIntervalles.size());
  for (size_t j = 0; j < sousIntervalles.size(); ++j) {
    gainsSous[j] = GainIntervalleMime(AMorceaux, sousIntervalles[j]);
    coutMinRegle += std::min<int64_t>(gainsSous[j], 0);
  }
  std::vector<int64_t> forcage(intervalles.size(), 0);
  for (size_t j = 0, i = 0; j < sousIntervalles.size(); ++j) {
    while (i < intervalles.size() && intervalles[i].Fin < sousIntervalles[j].Debut) ++i;
    if (i < intervalles.size() && intervalles[i].Debut <= sousIntervalles[j].Debut)
      forcage[i] += std::max<int64_t>(gainsSous[j], 0);
  }
  std::vector<int64_t> gains(intervalles.size());
  int64_t forcageMinGuillemet = INT64_MAX;
  for (size_t i = 0; i < intervalles.size(); ++i) {
    gains[i] = GainIntervalleMime(AMorceaux, intervalles[i]);
    if (avecGuillemet[i]) forcageMinGuillemet = std::min(forcageMinGuillemet, forcage[i]);
  }

  // The state: the gaps merged so far (none holds a quote).
  std::vector<bool> fusionne(intervalles.size(), false);
  int64_t cout = Cout(AMorceaux, choix);
  int64_t coutSansRegle = cout;  // merging every gap without a quote that gains
  for (size_t i = 0; i < intervalles.size(); ++i)
    if (!avecGuillemet[i]) coutSansRegle += std::min<int64_t>(gains[i], 0);
  int64_t forcageFusionnes = 0;
  for (;;) {
    const int64_t meilleur = std::min(coutSansRegle, coutMinRegle + forcageFusionnes + forcageMinGuillemet);
    if (meilleur >= cout) return choix;
    size_t pris = intervalles.size();
    for (size_t i = 0; i < intervalles.size() && pris == intervalles.size(); ++i) {
      if (fusionne[i]) continue;
      const int64_t apres =
          avecGuillemet[i] ? coutMinRegle + forcageFusionnes + forcage[i]
                           : std::min(coutSansRegle + std::max<int64_t>(gains[i], 0),
                                      coutMinRegle + forcageFusionnes + forcage[i] + forcageMinGuillemet);
      if (apres == meilleur) pris = i;
    }
    if (avecGuillemet[pris]) {
      // The quote rule applies: every quote and parenthesis, the gaps merged
      // and this one; from there no merge changes another gap.
      for (size_t i = 0; i < AMorceaux.size(); ++i) choix[i] = choix[i] || avecRegle[i];
      EncoderIntervalleMime(intervalles[pris], choix);
      AmeliorerSansRegleMime(AMorceaux, choix);
      return choix;
    }
    fusionne[pris] = true;
    EncoderIntervalleMime(intervalles[pris], choix);
    cout += gains[pris];
    coutSansRegle += std::max<int64_t>(gains[pris], 0);
    forcageFusionnes += forcage[pris];
  }
}

std::string TEncodageEnteteMime::EcrireUnMotParSuite(const TypeMorceauxEnteteMime& AMorceaux,
                                                     const TypeChoixEnteteMime& AChoix) {
  std::string sortie;
  sortie.reserve(static_cast<size_t>(Cout(AMorceaux, AChoix)));
  for (size_t i = 0; i < AMorceaux.size(); ++i) {
    if (!AChoix[i]) {
      sortie += AMorceaux[i].Valeur;
      continue;
    }
    if (i == 0 || !AChoix[i - 1]) sortie += kDebutMotMime;
    sortie += AMorceaux[i].ValeurEncodee;
    if (i + 1 == AMorceaux.size() || !AChoix[i + 1]) sortie += kFinMotMime;
  }
  return sortie;
}

std::string TEncodageEnteteMime::EcrireEnMotsLimites(const TypeMorceauxEnteteMime& AMorceaux,
                                                     const TypeChoixEnteteMime& AChoix) {
  std::string sortie;
  sortie.reserve(static_cast<size_t>(Cout(AMorceaux, AChoix)) + 16);
  size_t i = 0;
  while (i < AMorceaux.size()) {
    if (!AChoix[i]) {
      sortie += AMorceaux[i].Valeur;
      ++i;
      continue;
    }
    // One run: its bytes, each with its encoded form, cut before a byte that
    // starts a UTF-8 sequence when the sequence would not fit.
    std::string octets;
    std::string encodes;
    std::vector<size_t> debutsEncodes;  // where each byte's form starts
    for (; i < AMorceaux.size() && AChoix[i]; ++i) {
      const TypeMorceauEnteteMime& morceau = AMorceaux[i];
      for (size_t k = 0, e = 0; k < morceau.Valeur.size(); ++k) {
        octets.push_back(morceau.Valeur[k]);
        debutsEncodes.push_back(encodes.size());
        const size_t taille = morceau.ValeurEncodee[e] == '=' ? 3 : 1;
        encodes.append(morceau.ValeurEncodee, e, taille);
        e += taille;
      }
    }
    debutsEncodes.push_back(encodes.size());
    sortie += kDebutMotMime;
    size_t dansMot = 0;
    size_t k = 0;
    while (k < octets.size()) {
      size_t finSequence = k + 1;
      while (finSequence < octets.size() && EstSuiteUtf8Mime(static_cast<unsigned char>(octets[finSequence])))
        ++finSequence;
      const size_t taille = debutsEncodes[finSequence] - debutsEncodes[k];
      if (dansMot > 0 && dansMot + taille > kCaracteresParMotMime) {
        sortie += kFinMotMime;
        sortie += "\r\n ";
        sortie += kDebutMotMime;
        dansMot = 0;
      }
      sortie.append(encodes, debutsEncodes[k], taille);
      dansMot += taille;
      k = finSequence;
    }
    sortie += kFinMotMime;
  }
  return sortie;
}

String TEncodageEnteteMime::EncoderEntete(StringView AEntete, bool AGuillemetsAparies) {
  if (std::all_of(AEntete.begin(), AEntete.end(), [](char16_t c) { return c < 128; })) return String(AEntete);
  const TypeMorceauxEnteteMime morceaux = Morceaux(StringVersUtf8(AEntete), AGuillemetsAparies);
  const std::string sortie = EcrireEnMotsLimites(morceaux, MeilleurChoix(morceaux));
  return String(sortie.begin(), sortie.end());
}

}  // namespace ql
