/*
 * Turns a list of file types into the single string of title|pattern pairs that a file dialog
 * reads. ConstruireChaineFiltre walks the list once, asking TryContruireFiltreTous for the leading
 * entry and adding a group's entry when it meets the group's first member; both get their patterns
 * from the same joining helper. Entries follow the order of FDefinitions, so
 * MettreEnPremierLExtension affects the string only when called before it is built.
 */
#include "framework/dessin/I_GUISystemeFichiers.h"

#include <algorithm>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql {

namespace {

// "*.a;*.b" for the extensions of the definitions that APrendre keeps, in
// order.
template <class Predicat>
String MotifsExtensionsFiltre(const std::vector<TypeDefinitionFiltre>& ADefinitions, std::size_t ADepuis,
                              Predicat APrendre) {
  String motifs;
  for (std::size_t i = ADepuis; i < ADefinitions.size(); ++i) {
    if (!APrendre(ADefinitions[i])) continue;
    if (!motifs.empty()) motifs += u';';
    motifs += u'*';
    motifs += ADefinitions[i].Extension;
  }
  return motifs;
}

// The "title (patterns)|patterns|" entry of the filter string.
String EntreeGroupeeFiltre(const String& ATitre, const String& AMotifs) {
  return Format(u"%s (%s)|%s|", ATitre, AMotifs, AMotifs);
}

bool MemeExtensionAscii(StringView A, StringView B) {
  // Folds A to Z only: ".TXT" matches ".txt", while accented letters must be identical.
  const auto minuscule = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c; };
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(), [&](char16_t a, char16_t b) { return minuscule(a) == minuscule(b); });
}

}  // namespace

TypeDefinitionFiltre TypeDefinitionFiltre::Create(const String& ATitre, const String& AExtension,
                                                  const String& ATitreRegroupement) {
  return TypeDefinitionFiltre{ATitre, AExtension, ATitreRegroupement};
}

TypeDefinitionsFiltre TypeDefinitionsFiltre::Create(std::vector<TypeDefinitionFiltre> ADefinitions,
                                                    bool AAvecFiltreTous) {
  return TypeDefinitionsFiltre{std::move(ADefinitions), AAvecFiltreTous};
}

TypeDefinitionFiltre TypeDefinitionsFiltre::Get(int32_t AIndex) const {
  // Checked while the index is still signed: cast to size_t, a negative one would become a huge
  // position.
  if (AIndex < 0 || AIndex >= NombreFiltres()) throw ERangeError(Format(TextesBibliotheque_RS_IndexHorsLimites, AIndex));
  return FDefinitions[static_cast<std::size_t>(AIndex)];
}

bool TypeDefinitionsFiltre::TryContruireFiltreTous(TypeDefinitionFiltre& ADefinitionFiltre) const {
  // With a single type the combined entry would only repeat that type's own.
  if (!FAvecFiltreTous || FDefinitions.size() <= 1) return false;
  const String motifs = MotifsExtensionsFiltre(FDefinitions, 0, [](const TypeDefinitionFiltre&) { return true; });
  // Extension receives the complete pattern list, stars included, unlike an ordinary definition's
  // ".txt". That is why ConstruireChaineFiltre inserts it without adding a star.
  ADefinitionFiltre = TypeDefinitionFiltre::Create(
      Format(u"%s (%s)", ChargerChaineRessource(I_GUISystemeFichiers_RS_TousLesFichiers), motifs), motifs, String());
  return true;
}

String TypeDefinitionsFiltre::ConstruireChaineFiltre() const {
  String filtre;
  TypeDefinitionFiltre tous;
  if (TryContruireFiltreTous(tous)) filtre += Format(u"%s|%s|", tous.Titre, tous.Extension);
  // Views on the titles held in FDefinitions, valid because the list does not change during the
  // loop.
  std::vector<StringView> groupesVus;
  for (std::size_t i = 0; i < FDefinitions.size(); ++i) {
    const TypeDefinitionFiltre& definition = FDefinitions[i];
    const String& groupe = definition.TitreRegroupement;
    if (!groupe.empty() && std::find(groupesVus.begin(), groupesVus.end(), groupe) == groupesVus.end()) {
      groupesVus.push_back(groupe);
      // Starting at i loses no member, since an earlier one would already have put the group in
      // groupesVus. A group of one type still gets its entry.
      filtre += EntreeGroupeeFiltre(groupe, MotifsExtensionsFiltre(FDefinitions, i, [&](const TypeDefinitionFiltre& d) {
                                      return d.TitreRegroupement == groupe;
                                    }));
    }
    filtre += Format(u"%s (*%s)|*%s", definition.Titre, definition.Extension, definition.Extension);
    // Only types need this separator: the combined and group entries bring their own trailing bar,
    // and a type follows them.
    if (i + 1 < FDefinitions.size()) filtre += u'|';
  }
  return filtre;
}

void TypeDefinitionsFiltre::MettreEnPremierLExtension(StringView AExtension) {
  const auto trouvee = std::find_if(FDefinitions.begin(), FDefinitions.end(), [&](const TypeDefinitionFiltre& d) {
    return MemeExtensionAscii(d.Extension, AExtension);
  });
  // Rotating up to just past the match shifts the earlier types by one: .a, .b, .c with ".c"
  // becomes .c, .a, .b.
  if (trouvee != FDefinitions.end()) std::rotate(FDefinitions.begin(), trouvee, trouvee + 1);
}

}  // namespace ql
