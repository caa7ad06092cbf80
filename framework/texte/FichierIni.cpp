/*
 * Loads INI text into a vector of sections, each a vector of key and value pairs, and answers
 * queries by scanning them in order. The file constructor maps the file, drops the byte-order mark
 * and decodes the UTF-8; it and DepuisTexte both end in LireTexte, which does the parsing.
 * ValueExists and ReadString rest on Valeur, which finds the section through Section.
 */
#include "framework/texte/FichierIni.h"

#include <memory>
#include <string>
#include <string_view>

#include "framework/base/Comparaisons.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/texte/Chaine.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/MappageFichier.h"

namespace ql {

namespace {

constexpr std::string_view kMarqueUtf8Ini = "\xEF\xBB\xBF";

// The bytes of AChemin mapped, or none when the file does not exist.
std::unique_ptr<platform::TMappageFichier> MapperFichierIni(const std::string& AChemin) {
  // The catch sits inside the call, so a missing file or directory becomes a null result, while
  // other platform errors travel on through AppelerPlateforme.
  return AppelerPlateforme([&]() -> std::unique_ptr<platform::TMappageFichier> {
    try {
      return std::make_unique<platform::TMappageFichier>(AChemin);
    } catch (const platform::ErreurPlateforme& erreur) {
      if (erreur.Code() == platform::ERROR_FILE_NOT_FOUND || erreur.Code() == platform::ERROR_PATH_NOT_FOUND)
        return nullptr;
      throw;
    }
  });
}

}  // namespace

TMemIniFile::TMemIniFile(const String& AChemin) {
  const std::unique_ptr<platform::TMappageFichier> mappage = MapperFichierIni(StringVersUtf8(AChemin));
  if (!mappage) return;
  // A view into the mapping, valid only while mappage lives; the text is decoded from it before
  // the constructor ends.
  std::string_view octets(reinterpret_cast<const char*>(mappage->Octets().data()), mappage->Octets().size());
  if (octets.starts_with(kMarqueUtf8Ini)) octets.remove_prefix(kMarqueUtf8Ini.size());
  LireTexte(Utf8VersString(octets));
}

TMemIniFile TMemIniFile::DepuisTexte(StringView ATexte) {
  TMemIniFile fichier;
  fichier.LireTexte(ATexte);
  return fichier;
}

void TMemIniFile::LireTexte(StringView ATexte) {
  // Points into FSections, whose growth may move the elements; it is set anew at each header, so
  // it never outlives an emplace_back.
  TSectionIni* courante = nullptr;
  while (!ATexte.empty()) {
    const size_t fin = ATexte.find_first_of(u"\r\n");
    const StringView ligne = Rogner(ATexte.substr(0, fin));
    // Cuts after a single CR or LF. CR LF thus yields an extra empty line, which the next test
    // skips.
    ATexte = fin == StringView::npos ? StringView{} : ATexte.substr(fin + 1);
    if (ligne.empty() || ligne.front() == u';') continue;
    if (ligne.size() >= 2 && ligne.front() == u'[' && ligne.back() == u']') {
      const StringView nom = Rogner(ligne.substr(1, ligne.size() - 2));
      courante = nullptr;
      for (TSectionIni& section : FSections)
        if (MemeTexte(section.Nom, nom)) courante = &section;
      if (!courante) courante = &FSections.emplace_back(TSectionIni{String(nom), {}});
      continue;
    }
    // Only the first "=" separates: "a=b=c" gives the key "a" and the value "b=c".
    const size_t egal = ligne.find(u'=');
    if (!courante || egal == StringView::npos) continue;
    const StringView cle = Rogner(ligne.substr(0, egal));
    if (cle.empty()) continue;
    courante->Valeurs.emplace_back(String(cle), String(Rogner(ligne.substr(egal + 1))));
  }
}

// The result points into FSections and is valid only as long as this object keeps its sections.
const TMemIniFile::TSectionIni* TMemIniFile::Section(StringView ANom) const {
  for (const TSectionIni& section : FSections)
    if (MemeTexte(section.Nom, ANom)) return &section;
  return nullptr;
}

std::vector<String> TMemIniFile::ReadSections() const {
  std::vector<String> noms;
  noms.reserve(FSections.size());
  for (const TSectionIni& section : FSections) noms.push_back(section.Nom);
  return noms;
}

std::vector<String> TMemIniFile::ReadSection(StringView ASection) const {
  std::vector<String> cles;
  if (const TSectionIni* section = Section(ASection))
    for (const auto& [cle, valeur] : section->Valeurs) cles.push_back(cle);
  return cles;
}

bool TMemIniFile::SectionExists(StringView ASection) const { return Section(ASection) != nullptr; }

const String* TMemIniFile::Valeur(StringView ASection, StringView ACle) const {
  if (const TSectionIni* section = Section(ASection))
    for (const auto& [cle, valeur] : section->Valeurs)
      if (MemeTexte(cle, ACle)) return &valeur;
  return nullptr;
}

bool TMemIniFile::ValueExists(StringView ASection, StringView ACle) const { return Valeur(ASection, ACle) != nullptr; }

String TMemIniFile::ReadString(StringView ASection, StringView ACle, StringView ADefaut) const {
  const String* valeur = Valeur(ASection, ACle);
  return valeur ? *valeur : String(ADefaut);
}

}  // namespace ql
