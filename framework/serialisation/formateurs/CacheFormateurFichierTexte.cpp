#include "framework/serialisation/formateurs/CacheFormateurFichierTexte.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "framework/base/Flux.h"
#include "framework/serialisation/formateurs/FormateurTexte.h"

namespace ql {

namespace {

bool FichierExiste(StringView ANom) {
  std::error_code erreur;
  return std::filesystem::exists(std::filesystem::path(StringVersUtf8(ANom)), erreur);
}

}  // namespace

TCacheFormateurFichierTexte::TCacheFormateurFichierTexte(StringView AEntete) : FEntete(AEntete) {}

TCacheFormateurFichierTexte::~TCacheFormateurFichierTexte() = default;

IPtr<IFormatter> TCacheFormateurFichierTexte::GetFormateur(StringView AFileName) {
  if (AFileName != FNomFichier) {
    FFormateur = nullptr;
    // Cleared first: after a failure, the same name is tried again.
    FNomFichier.clear();
    const String nom(AFileName);
    if (!FichierExiste(nom)) {
      const TFileStream creation(nom, fmCreate | fmShareExclusive);
    }
    auto flux = std::make_unique<TFileStream>(nom, fmOpenWrite | fmShareDenyWrite);
    flux->Seek(0, soEnd);
    FFormateur = Creer<TFormateurTexte>(TEncoding::UTF8(), flux.get(), true, FEntete, u"  ");
    flux.release();  // the formatter's now
    FNomFichier = nom;
  }
  return FFormateur;
}

}  // namespace ql
