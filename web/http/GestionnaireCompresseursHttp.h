// TGestionnaireCompresseursHttp: picks, from the client's Accept-Encoding,
// the coding of a response body and applies it. Owned by the HTTP server
// manager, used on the main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "web/http/I_CompresseurHttp.h"

namespace ql {

class TEchangeConnexionHttp;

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

  std::vector<IPtr<ICompresseurHttp>> FCompresseurs;
  bool FActif = false;
};

}  // namespace ql
