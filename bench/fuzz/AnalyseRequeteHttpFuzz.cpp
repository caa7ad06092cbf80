// Fuzz target of the HTTP server's request parser: hostile bytes parsed as
// the server's connections parse them (AnalyserRequeteHttpBrute, the same
// functions), under small and large header caps and body chunks. A crash, a
// sanitizer report or a leak is a fault, and so is a request handed over
// that breaks what the layer promises its caller: a record that does not
// read back as written, a line break in a text the controller may echo, a
// Host that is no host, a request carrying both a length and a transfer
// coding, a body longer than the bytes received.
//
// The first byte picks the header cap and the chunk size; the rest is the
// request. Built and run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/fuzz/GrainesFuzz.h"
#include "platform/reseau/AnalyseRequeteHttp.h"
#include "platform/reseau/ApiServeurHttp.h"

namespace ql {
namespace {

void Verifier(bool ACondition) {
  if (!ACondition) std::abort();
}

bool SansRetourLigne(std::string_view ATexte) { return ATexte.find_first_of("\r\n") == std::string_view::npos; }

std::vector<uint8_t> Graine(uint8_t AChoix, std::string_view ARequete) {
  std::vector<uint8_t> octets{AChoix};
  octets.insert(octets.end(), ARequete.begin(), ARequete.end());
  return octets;
}

}  // namespace
}  // namespace ql

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  using namespace ql;
  fuzz::EcrireGraines(
      *AArgc, *AArgv,
      {{"get", Graine(0x00, "GET /a/b?c=1 HTTP/1.1\r\nHost: h:80\r\nX-Autre: v\r\nCookie: a=1\r\nCookie: b=2\r\n\r\n")},
       {"longueur", Graine(0x11, "POST /a HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\nabcdeGET / HTTP/1.1\r\n\r\n")},
       {"morceaux", Graine(0x23, "PUT /a HTTP/1.1\r\nHost: [::1]:8\r\nTransfer-Encoding: chunked\r\n\r\n"
                                 "3;x=y\r\nabc\r\n0\r\nTrailer: t\r\n\r\n")},
       {"continuer", Graine(0x42, "POST /a HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: 1\r\n\r\nz")},
       {"ancien", Graine(0x07, "GET / HTTP/1.0\r\n\r\n")}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  using namespace ql;
  if (ATaille == 0) return 0;
  // Caps from 64 bytes to 64 KiB; chunks from 1 byte to 16 KiB.
  const uint32_t cap = 64u << ((AData[0] & 0x0F) % 11);
  const uint32_t morceau = 1u << ((AData[0] >> 4) % 15);
  const std::string_view octets(reinterpret_cast<const char*>(AData + 1), ATaille - 1);
  const platform::TAnalyseBruteHttp analyse = platform::AnalyserRequeteHttpBrute(octets, cap, morceau);
  Verifier(analyse.Refus == 0 || analyse.Refus == 400 || analyse.Refus == 431);
  if (!analyse.EntetesLus) return 0;
  Verifier(analyse.Refus == 0);
  platform::TRequeteHttpRecue requete;
  Verifier(platform::LireRequeteHttpRecue(analyse.Enregistrement.data(), analyse.Enregistrement.size(), requete));
  Verifier(platform::EcrireRequeteHttpRecue(requete) == analyse.Enregistrement);
  for (const std::string_view texte : {requete.TexteVerbe, requete.UrlBrute, requete.UrlComplete, requete.Hote,
                                       requete.Chemin, requete.Requete})
    Verifier(SansRetourLigne(texte));
  for (const std::string_view valeur : requete.EntetesConnus) Verifier(SansRetourLigne(valeur));
  for (const auto& [nom, valeur] : requete.AutresEntetes) Verifier(SansRetourLigne(nom) && SansRetourLigne(valeur));
  Verifier(requete.EntetesConnus[28].empty() || platform::HoteHttpValide(requete.EntetesConnus[28]));
  // A length beside a transfer coding is how requests are smuggled.
  Verifier(requete.EntetesConnus[11].empty() || requete.EntetesConnus[6].empty());
  Verifier(analyse.Corps.size() <= octets.size());
  return 0;
}
