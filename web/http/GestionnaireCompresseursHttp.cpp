#include "web/http/GestionnaireCompresseursHttp.h"

#include <utility>

#include "comm/http/UtilitaireConnexionHttp.h"
#include "framework/base/Comparaisons.h"

namespace ql {

void TGestionnaireCompresseursHttp::AjouterCompresseur(IPtr<ICompresseurHttp> ACompresseur) {
  FCompresseurs.push_back(std::move(ACompresseur));
}

bool TGestionnaireCompresseursHttp::CompresserStream(const std::vector<uint8_t>& AEntree, StringView AAcceptEncoding,
                                                     std::vector<uint8_t>& ASortie, String& ANomFormat,
                                                     bool& ACompresse) const {
  ASortie.clear();
  ANomFormat.clear();
  ACompresse = false;
  if (AEntree.empty()) return true;

  const TListeFormatsCompressionHttp formats = TUtilitaireConnexionHttp::GetFormatsCompressionAcceptes(AAcceptEncoding);
  // Whether the client named the identity, even refused: "*" then no
  // longer stands for it.
  bool identiteNommee = false;
  for (const TFormatCompressionHttp& format : formats) {
    if (MemeTexte(format.Codage, u"identity")) identiteNommee = true;
  }

  for (const TFormatCompressionHttp& format : formats) {
    if (format.FPoids <= 0) continue;
    if (MemeTexte(format.Codage, u"identity")) {
      ASortie = AEntree;
      return true;
    }
    const bool joker = format.Codage == u"*";
    if (joker && FCompresseurs.empty() && !identiteNommee) {
      ASortie = AEntree;
      return true;
    }
    for (const IPtr<ICompresseurHttp>& compresseur : FCompresseurs) {
      const bool convient =
          FActif && (joker ? compresseur->PeutRepondreJoker(formats) : compresseur->GereFormat(format.Codage));
      if (convient) {
        ASortie = AEntree;
        compresseur->Compresser(ASortie);
        ANomFormat = compresseur->GetNomFormat();
        ACompresse = true;
        return true;
      }
      // "*" stands for the identity too, unless the client named it: then
      // the identity entry answers in its turn.
      if (joker && !identiteNommee) {
        ASortie = AEntree;
        return true;
      }
    }
  }
  return false;
}

}  // namespace ql
