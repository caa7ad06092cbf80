// TGestionnaireCompresseursHttp: picks, from the client's Accept-Encoding,
// the coding of a response body and applies it. Owned by the HTTP server
// manager, used on the main thread. The last bodies it coded are kept with
// their coded form, by compressor: the same page asked again is not coded
// again (a compressor gives the same form of the same bytes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "web/http/I_CompresseurHttp.h"

namespace ql {

class TEchangeConnexionHttp;

// The coded forms kept, and the largest body kept with its form.
inline constexpr std::size_t kFormesCodeesGardeesHttp = 4;
inline constexpr std::size_t kTailleMaxFormeCodeeGardeeHttp = std::size_t{256} << 10;

class TGestionnaireCompresseursHttp {
 public:
  // Appends a compressor; they are asked in the order of addition.
  void AjouterCompresseur(IPtr<ICompresseurHttp> ACompresseur);
  // Off after creation: no compressor fits, only "identity" and "*" answer.
  void SetActif(bool AActif) { FActif = AActif; }
  bool GetActif() const { return FActif; }

  // Codes AEntree for a client that sent AAcceptEncoding (the request
  // header's value). True with the bytes to send in ASortie, and, when they
  // were compressed, ACompresse and the coding's name in ANomFormat. False
  // when the client accepts no coding available here (the answer is then
  // 406); ASortie is then empty.
  [[nodiscard]] bool CompresserStream(const std::vector<uint8_t>& AEntree, StringView AAcceptEncoding,
                                      std::vector<uint8_t>& ASortie, String& ANomFormat, bool& ACompresse) const;
  // The same for the client of the exchange (its Accept-Encoding).
  [[nodiscard]] bool CompresserStream(const std::vector<uint8_t>& AEntree, const TEchangeConnexionHttp& AEchange,
                                      std::vector<uint8_t>& ASortie, String& ANomFormat, bool& ACompresse) const;

 private:
  // The entries by decreasing weight, the first that decides wins: one of
  // weight 0 is skipped; "identity" sends the bytes as they are; another
  // name goes to the first compressor (while the manager is on) that
  // handles it, "*" to the first that the client did not name, or else
  // stands for the identity unless the client named it.
  [[nodiscard]] bool CompresserSelonFormats(const std::vector<uint8_t>& AEntree,
                                            const TListeFormatsCompressionHttp& AFormats, std::vector<uint8_t>& ASortie,
                                            String& ANomFormat, bool& ACompresse) const;

  // AEntree coded by ACompresseur into ASortie, from a kept form when it
  // has one.
  void Coder(ICompresseurHttp& ACompresseur, const std::vector<uint8_t>& AEntree, std::vector<uint8_t>& ASortie) const;

  struct TFormeCodee {
    const ICompresseurHttp* Compresseur = nullptr;
    std::vector<uint8_t> Entree;
    std::vector<uint8_t> Sortie;
  };

  std::vector<IPtr<ICompresseurHttp>> FCompresseurs;
  bool FActif = false;
  // The compressors are held for the manager's life: their addresses name
  // them. The oldest form gives its place to the next.
  mutable std::array<TFormeCodee, kFormesCodeesGardeesHttp> FFormesCodees;
  mutable std::size_t FProchaineFormeCodee = 0;
};

}  // namespace ql
