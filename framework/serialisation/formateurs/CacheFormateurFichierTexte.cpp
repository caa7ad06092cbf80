#include "framework/serialisation/formateurs/CacheFormateurFichierTexte.h"

#include <memory>

#include "framework/base/Flux.h"
#include "framework/serialisation/formateurs/FormateurTexte.h"

namespace ql {

TCacheFormateurFichierTexte::TCacheFormateurFichierTexte(StringView AEntete) : FEntete(AEntete) {}

TCacheFormateurFichierTexte::~TCacheFormateurFichierTexte() = default;

IPtr<IFormatter> TCacheFormateurFichierTexte::GetFormateur(StringView AFileName) {
  if (AFileName != FNomFichier) {
    FFormateur = nullptr;
    // Cleared first: after a failure, the same name is tried again.
    FNomFichier.clear();
    const String nom(AFileName);
    std::unique_ptr<TFileStream> flux = TFileStream::OuvrirEnAjout(nom, fmShareDenyWrite);
    FFormateur = Creer<TFormateurTexte>(TEncoding::UTF8(), flux.get(), true, FEntete, u"  ");
    flux.release();  // the formatter's now
    FNomFichier = nom;
  }
  return FFormateur;
}

}  // namespace ql
