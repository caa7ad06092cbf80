#include "comm/administration/NomPersonne.h"

#include "framework/texte/Chaine.h"
#include "platform/texte/MappageTexte.h"

namespace ql {

namespace {

// The first character of ATexte (a whole code point) in upper case, then
// "."; empty for an empty text.
String InitialePrenom(StringView ATexte) {
  if (ATexte.empty()) return {};
  const size_t longueur =
      ATexte.size() > 1 && ATexte[0] >= 0xD800 && ATexte[0] <= 0xDBFF && ATexte[1] >= 0xDC00 && ATexte[1] <= 0xDFFF ? 2
                                                                                                                   : 1;
  return platform::MajusculesInvariantes(ATexte.substr(0, longueur)) + u".";
}

// The building blocks 10, 11 and 20 to 24; empty for another number.
String BlocNomPersonne(uint8_t ABloc, std::span<const String> APrenoms, StringView APrenomUsuel) {
  const auto prenom = [&](size_t AIndex) { return AIndex < APrenoms.size() ? APrenoms[AIndex] : String(); };
  const String usuel = APrenomUsuel.empty() ? prenom(0) : String(APrenomUsuel);
  switch (ABloc) {
    case 10:
      return InitialePrenom(prenom(0));
    case 11:
      return InitialePrenom(usuel);
    case 20:
    case 21:
    case 22:
      return prenom(ABloc - 20u);
    case 23:
      return usuel;
    case 24: {
      String tous;
      for (const String& p : APrenoms) {
        if (!p.empty()) AjouterAvecSeparateur(tous, p, u" ");
      }
      return tous;
    }
    default:
      return {};
  }
}

// The formats without civility: the family name alone (0), or with a
// first-name part (a building block) before or after it.
struct TFormatNomPersonne {
  uint8_t Format;
  uint8_t Bloc;        // 0: the family name alone
  bool PrenomDevant;
};

constexpr TFormatNomPersonne kFormatsNomPersonne[] = {
    {0, 0, false},   {2, 20, false},  {3, 23, false}, {6, 10, false}, {7, 11, false},
    {12, 10, true},  {13, 11, true},  {16, 20, true}, {17, 23, true}, {25, 24, false},
};

// Each format with civility and the format it puts the civility before.
constexpr uint8_t kFormatsAvecCivilite[][2] = {{1, 0},   {4, 2},   {5, 3},   {8, 6},   {9, 7},
                                                {14, 12}, {15, 13}, {18, 16}, {19, 17}, {26, 25}};

String NomSansCivilite(StringView ANom, std::span<const String> APrenoms, StringView APrenomUsuel, uint8_t AFormat) {
  for (const auto& f : kFormatsNomPersonne) {
    if (f.Format != AFormat) continue;
    const String partie = f.Bloc == 0 ? String() : BlocNomPersonne(f.Bloc, APrenoms, APrenomUsuel);
    if (partie.empty()) return String(ANom);
    return f.PrenomDevant ? partie + u" " + String(ANom) : String(ANom) + u" " + partie;
  }
  return BlocNomPersonne(AFormat, APrenoms, APrenomUsuel);
}

}  // namespace

String FormaterNomPersonne(StringView ANom, std::span<const String> APrenoms, StringView APrenomUsuel,
                           StringView ACivilite, uint8_t AFormat) {
  String texte;
  bool formatConnu = false;
  for (const auto& f : kFormatsAvecCivilite) {
    if (f[0] != AFormat) continue;
    formatConnu = true;
    if (!ACivilite.empty()) texte = String(ACivilite) + u" ";
    texte += NomSansCivilite(ANom, APrenoms, APrenomUsuel, f[1]);
  }
  if (!formatConnu) texte = NomSansCivilite(ANom, APrenoms, APrenomUsuel, AFormat);
  return String(Rogner(texte));
}

}  // namespace ql
