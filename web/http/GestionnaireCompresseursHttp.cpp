/*
 * Chooses the coding of a body from the client's accepted formats and produces the bytes to send.
 * Both CompresserStream overloads only obtain the list of formats, one from the header text, the
 * other from the exchange, and hand it to CompresserSelonFormats. That method settles on a
 * registered compressor, on the identity or on nothing, and compresses through Coder. Coder keeps
 * recent results in a ring of slots, which it writes although it is const.
 */
#include "web/http/GestionnaireCompresseursHttp.h"

#include <utility>

#include "comm/http/UtilitaireConnexionHttp.h"
#include "framework/base/Comparaisons.h"
#include "web/http/EchangeConnexionHttp.h"

namespace ql {

namespace {

constexpr char16_t kIdentiteCompressionHttp[] = u"identity";

}  // namespace

// Registration order matters: for one accepted format, the first compressor that suits it is used.
void TGestionnaireCompresseursHttp::AjouterCompresseur(IPtr<ICompresseurHttp> ACompresseur) {
  FCompresseurs.push_back(std::move(ACompresseur));
}

void TGestionnaireCompresseursHttp::Coder(ICompresseurHttp& ACompresseur, const std::vector<uint8_t>& AEntree,
                                          std::vector<uint8_t>& ASortie) const {
  for (const TFormeCodee& forme : FFormesCodees) {
    // The whole input is compared, not a digest, so a hit gives the very bytes this compressor
    // made before.
    if (forme.Compresseur == &ACompresseur && forme.Entree == AEntree) {
      ASortie = forme.Sortie;
      return;
    }
  }
  ASortie = AEntree;
  ACompresseur.Compresser(ASortie);
  if (AEntree.size() > kTailleMaxFormeCodeeGardeeHttp) return;
  TFormeCodee& place = FFormesCodees[FProchaineFormeCodee];
  // Slots are overwritten in turn, wrapping to 0; a hit does not move the index, so a form in
  // frequent use is replaced like the others.
  FProchaineFormeCodee = (FProchaineFormeCodee + 1) % kFormesCodeesGardeesHttp;
  place.Compresseur = &ACompresseur;
  place.Entree = AEntree;
  place.Sortie = ASortie;
}

bool TGestionnaireCompresseursHttp::CompresserStream(const std::vector<uint8_t>& AEntree, StringView AAcceptEncoding,
                                                     std::vector<uint8_t>& ASortie, String& ANomFormat,
                                                     bool& ACompresse) const {
  return CompresserSelonFormats(AEntree, TUtilitaireConnexionHttp::GetFormatsCompressionAcceptes(AAcceptEncoding),
                                ASortie, ANomFormat, ACompresse);
}

bool TGestionnaireCompresseursHttp::CompresserStream(const std::vector<uint8_t>& AEntree,
                                                     const TEchangeConnexionHttp& AEchange,
                                                     std::vector<uint8_t>& ASortie, String& ANomFormat,
                                                     bool& ACompresse) const {
  return CompresserSelonFormats(AEntree, AEchange.GetFormatsCompressionAcceptes(), ASortie, ANomFormat, ACompresse);
}

bool TGestionnaireCompresseursHttp::CompresserSelonFormats(const std::vector<uint8_t>& AEntree,
                                                           const TListeFormatsCompressionHttp& AFormats,
                                                           std::vector<uint8_t>& ASortie, String& ANomFormat,
                                                           bool& ACompresse) const {
  // Cleared before AEntree is read, so the two must be different vectors.
  ASortie.clear();
  ANomFormat.clear();
  ACompresse = false;
  if (AEntree.empty()) return true;

  // Whether the client named the identity, even refused: "*" then no
  // longer stands for it.
  const bool identiteNommee = AFormats.Contient(kIdentiteCompressionHttp);

  for (const TFormatCompressionHttp& format : AFormats) {
    // Weights are only tested against 0 here; preference is the order of AFormats.
    if (format.FPoids <= 0) continue;
    if (MemeTexte(format.FNom, kIdentiteCompressionHttp)) {
      ASortie = AEntree;
      return true;
    }
    const bool joker = format.FNom == u"*";
    for (const IPtr<ICompresseurHttp>& compresseur : FCompresseurs) {
      // While FActif is false no compressor suits, and only "*" or the identity can still answer.
      const bool convient =
          FActif && (joker ? compresseur->PeutRepondreJoker(AFormats) : compresseur->GereFormat(format.FNom));
      if (convient) {
        Coder(*compresseur, AEntree, ASortie);
        ANomFormat = compresseur->GetNomFormat();
        ACompresse = true;
        return true;
      }
    }
    // No coding answers "*": it stands for the identity too, unless the
    // client named it; the identity entry then answers in its turn.
    if (joker && !identiteNommee) {
      ASortie = AEntree;
      return true;
    }
  }
  // With "*" accepted, "identity" at weight 0 and no compressor for "*", both entries are passed
  // over: the answer is false and ASortie stays empty.
  return false;
}

}  // namespace ql
