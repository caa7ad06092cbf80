// Fuzz target of the host records a TCP peer sends when a channel opens:
// hostile bytes read as a client's record or as a server's. Reading never
// raises; a crash, a sanitizer report, a leak, an escaping exception or an
// allocation beyond the input's size is a fault. A record read whole is
// written again and must read back the same, unless what is written is
// beyond any real record (many version numbers, escaped text that grew past
// 64 KiB), which the reader's bounds may refuse.
//
// The first byte picks the record (even: the client's, odd: the server's);
// the rest is the document. Built and run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/fuzz/GrainesFuzz.h"
#include "comm/tcp/EnvoiHost.h"

namespace ql {
namespace {

void VerifierFuzzEnvoiHost(bool ACondition) {
  if (!ACondition) std::abort();
}

// Well within the reader's bounds (102,400 bytes, 256 "<").
bool RecordOrdinaireFuzz(const TypeVersion& AVersion, const std::vector<uint8_t>& AReecrit) {
  return AVersion.Numeros.size() <= 64 && AReecrit.size() <= 65536;
}

void LireClientFuzz(const std::vector<uint8_t>& AOctets) {
  TEnvoiHostClient host;
  if (!host.Deserialiser(AOctets)) return;
  const std::vector<uint8_t> reecrit = host.Serialiser(VHC_HostClient);
  if (!RecordOrdinaireFuzz(host.FVersion, reecrit)) return;
  TEnvoiHostClient relu;
  VerifierFuzzEnvoiHost(relu.Deserialiser(reecrit));
  VerifierFuzzEnvoiHost(relu.FGenreProduit == host.FGenreProduit && relu.FGenreApplication == host.FGenreApplication &&
                        relu.FVersion == host.FVersion && relu.FPaysDeDistribution == host.FPaysDeDistribution &&
                        relu.FOptions == host.FOptions && relu.FPortServeurDistant == host.FPortServeurDistant &&
                        relu.FProcessId == host.FProcessId &&
                        relu.FTailleBufferReception == host.FTailleBufferReception &&
                        relu.FTailleBufferEmission == host.FTailleBufferEmission &&
                        relu.FConnexionInterne == host.FConnexionInterne);
}

void LireServeurFuzz(const std::vector<uint8_t>& AOctets) {
  TEnvoiHostServeurMinimal host;
  if (!host.Deserialiser(AOctets)) return;
  const std::vector<uint8_t> reecrit = host.Serialiser(VHS_HostServeurDer);
  if (!RecordOrdinaireFuzz(host.FVersion, reecrit)) return;
  TEnvoiHostServeurMinimal relu;
  VerifierFuzzEnvoiHost(relu.Deserialiser(reecrit));
  VerifierFuzzEnvoiHost(relu.FGenreProduit == host.FGenreProduit && relu.FVersion == host.FVersion);
}

std::vector<uint8_t> GraineEnvoiHost(uint8_t AChoix, const std::vector<uint8_t>& ADocument) {
  std::vector<uint8_t> graine{AChoix};
  graine.insert(graine.end(), ADocument.begin(), ADocument.end());
  return graine;
}

}  // namespace
}  // namespace ql

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  using namespace ql;
  TEnvoiHostClient client;
  client.FGenreProduit = PQL_KX;
  client.FGenreApplication = KAP_AdminControleur;
  client.FVersion = TypeVersion::Create({2025, 1, 4, 7});
  client.FStrVersion = u"2025.1";
  client.FPaysDeDistribution = SUISSE;
  client.FVersionWindows = u"Debian";
  client.FIdSession = u"{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}";
  client.FTailleBufferReception = 65536;
  client.FTailleBufferEmission = 65536;
  client.FHost = u"poste";
  client.FIdPoste = u"{}";
  client.FOptions = {OL_MiseAJour, OL_RetablissementConnexion};
  client.FAdresseServeurDistant = u"127.0.0.1";
  client.FPortServeurDistant = 21200;
  client.FProcessId = 42;
  client.FNomUtilisateur = u"dupont";
  TEnvoiHostServeurMinimal serveur;
  serveur.FGenreProduit = PQL_KX;
  serveur.FGenreApplication = KAP_Controleur;
  serveur.FVersion = TypeVersion::Create({2025, 1});
  const std::string ancien =
      "<?xml version=\"1.0\"?><Root><GenreProduit>PQL_Reserve1</GenreProduit><GenreProcess>GP_AdminClientControleur"
      "</GenreProcess><NumeroVersion>12</NumeroVersion><Host>h</Host></Root>";
  fuzz::EcrireGraines(*AArgc, *AArgv,
                      {{"client", GraineEnvoiHost(0, client.Serialiser(VHC_HostClient))},
                       {"client-vide", GraineEnvoiHost(0, TEnvoiHostClient().Serialiser(VHC_HostClient))},
                       {"client-ancien", GraineEnvoiHost(0, std::vector<uint8_t>(ancien.begin(), ancien.end()))},
                       {"serveur", GraineEnvoiHost(1, serveur.Serialiser(VHS_HostServeurDer))}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  if (ATaille == 0) return 0;
  const std::vector<uint8_t> document(AData + 1, AData + ATaille);
  if ((AData[0] & 1) == 0)
    ql::LireClientFuzz(document);
  else
    ql::LireServeurFuzz(document);
  return 0;
}
