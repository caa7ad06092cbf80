/*
 * Appends text to one file at a time, through a formatter handed to the caller or directly as
 * whole UTF-8 lines. Both routes go through Ouvrir, which reopens only when the name changes, and
 * share one stream. Direct lines rely on a running end position, which is dropped whenever the
 * formatter is given out.
 */
#include "framework/serialisation/formateurs/CacheFormateurFichierTexte.h"

#include <memory>

#include "framework/base/Chaine.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/formateurs/FormateurTexte.h"

namespace ql {

TCacheFormateurFichierTexte::TCacheFormateurFichierTexte(StringView AEntete) : FEntete(AEntete) {}

TCacheFormateurFichierTexte::~TCacheFormateurFichierTexte() = default;

void TCacheFormateurFichierTexte::Ouvrir(StringView AFileName) {
  if (AFileName == FNomFichier) return;
  FFormateur = nullptr;
  FFlux = nullptr;
  FPosition = -1;
  // Cleared first: after a failure, the same name is tried again.
  FNomFichier.clear();
  const String nom(AFileName);
  std::unique_ptr<TFileStream> flux = TFileStream::OuvrirEnAjout(nom, fmShareDenyWrite);
  FFormateur = Creer<TFormateurTexte>(TEncoding::UTF8(), flux.get(), true, FEntete, u"  ");
  // Until this release the local pointer owns the stream, so FFlux stays null if building the
  // formatter throws.
  FFlux = flux.release();  // the formatter's now
  FNomFichier = nom;
}

IPtr<IFormatter> TCacheFormateurFichierTexte::GetFormateur(StringView AFileName) {
  Ouvrir(AFileName);
  // What the caller writes through the formatter is not counted.
  FPosition = -1;
  return FFormateur;
}

void TCacheFormateurFichierTexte::EcrireLigne(StringView AFileName, StringView ALigne) {
  EcrireLigneAvantFermeture(AFileName, ALigne, {});
}

void TCacheFormateurFichierTexte::EcrireLigneAvantFermeture(StringView AFileName, StringView ALigne,
                                                            StringView AFermeture) {
  Ouvrir(AFileName);
  // Zero is a valid count, so only a negative value makes the stream be asked.
  int64_t position = FPosition >= 0 ? FPosition : FFlux->GetPosition();
  FTampon.clear();
  if (position == 0) AjouterUtf8(FTampon, FEntete);
  AjouterUtf8(FTampon, ALigne);
  if (!AFermeture.empty()) {
    // Measured in the buffer because positions count UTF-8 bytes, not characters: "é" takes two.
    const size_t debutFermeture = FTampon.size();
    AjouterUtf8(FTampon, AFermeture);
    const auto tailleFermeture = static_cast<int64_t>(FTampon.size() - debutFermeture);
    if (position > 0 && position >= tailleFermeture) {
      FPosition = -1;  // unknown should the move fail
      position -= tailleFermeture;
      FFlux->SetPosition(position);
    }
  }
  FTampon += "\r\n";
  FPosition = -1;  // unknown should the write fail part way
  const auto taille = static_cast<int64_t>(FTampon.size());
  FFlux->WriteBuffer(FTampon.data(), taille);
  // Reached only if the write did not throw: from position 0, a 10-byte header and a 5-byte line
  // give 17 with CR LF.
  FPosition = position + taille;
}

}  // namespace ql
