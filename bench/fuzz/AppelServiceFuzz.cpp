// Fuzz target of remote calls (TProxyGeneriqueServiceInvocable): hostile
// bytes served as a request with its annex data, read as an answer by a
// client, or read as the annex-data managers a server sends its clients.
// Every refusal must be an exception of the class library; a crash, a
// sanitizer report, a leak of a value read or an allocation beyond the
// input's size is a fault.
//
// Input: one byte that picks the method (low four bits, modulo the methods
// of IServiceFuzz in ServiceFuzz.h) and the reader (bits 4-5):
//   0  serving side, through TListeProxiesServicesInvocables::InvoquerService:
//      two bytes (little-endian) give the length of the annex data, read by
//      the composite of two managers (none when bit 6 is set), then the
//      annex data, then the request;
//   1  calling side with the compiled description: the rest is the answer;
//   2  the same with the description a client receives (read back from a
//      proxy, as the proxy-management service sends it);
//   3  the composite annex-data manager read as an object: the rest.
// Seeds: real calls of each method through both proxies, written at start.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GrainesFuzz.h"
#include "ServiceFuzz.h"
#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/invocation/interlocuteurs/I_InvocateurService.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"

namespace ql::fuzz {
namespace {

using TOctets = std::vector<uint8_t>;

enum TypeLecteur : uint8_t { lRequete, lReponse, lReponseDescriptionRecue, lGestionAnnexes };
constexpr uint8_t kSansGestionAnnexes = 0x40;

const IPtr<TInfoServiceInvocable>& InfoCompilee() {
  static const IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceFuzz>();
  return info;
}

// The description as a client receives it: inside a proxy, written and read
// back.
const IPtr<IInfoServiceInvocable>& InfoRecue() {
  static const IPtr<IInfoServiceInvocable> info = [] {
    TBytesStream flux;
    const IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    formateur->EcrireObjet(IPtr<IInterface>(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
                               InfoCompilee(), kTousTypesClients, false)),
                           TFSTout::Classe());
    flux.Seek(0, soBeginning);
    return Interroger<IAvecInfoServiceInvocable>(formateur->LireObjet(TFSTout::Classe()))->GetInfoService();
  }();
  return info;
}

// The serving end point: the service's proxy in a list, and its annex-data
// managers.
struct TCoteServeur {
  TListeProxiesServicesInvocables Liste;
  IPtr<IGestionDonneesAnnexes> Gestion = CreerGestionAnnexesFuzz();
  IPtr<IContexteSerialisation> Contexte = Creer<TContexteSerialisation>();

  TCoteServeur() {
    IPtr<TProxyGeneriqueServiceInvocable> proxy =
        TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoCompilee(), kTousTypesClients, false);
    proxy->SetService(IPtr<IInterface>(Creer<TServiceFuzz>()));
    Liste.AjouterProxy(proxy);
  }

  TOctets Servir(int32_t ASlot, const TOctets& ARequete, const TOctets& AAnnexes, bool AAvecGestion) {
    return Liste.InvoquerService(IServiceFuzz::IID, ASlot, ARequete, AAnnexes, AAvecGestion ? Gestion : nullptr,
                                 Contexte, 0);
  }
};

// A connection reduced to a function call: answers given bytes, or, with a
// server, writes the annex data as the calling end point does and has the
// server answer (recording what went each way).
class TInvocateurFuzz : public TImplemente<TObjetInterfacable, IInvocateurService> {
 public:
  TInvocateurFuzz() : TImplemente(true) {}

  uint32_t GetTypeClient() override { return 1; }
  uint32_t GetValeurConnexion() override { return 0; }
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() override { return Contexte; }
  void Invoquer(TOctets& AReponse, const TGUID&, int32_t AIndiceMethode, std::span<const uint8_t> AParametres,
                uint32_t AAutorisations, bool) override {
    if (Serveur == nullptr) {
      AReponse = Reponse;
      return;
    }
    TBytesStream flux;
    CreerGestionAnnexesFuzz()->Ecrire(*CreerFormateurBinaire(flux, Contexte), AAutorisations);
    Annexes = flux.ExtraireBytes();
    Requete.assign(AParametres.begin(), AParametres.end());
    Reponse = Serveur->Servir(AIndiceMethode, Requete, Annexes, true);
    AReponse = Reponse;
  }

  IPtr<IContexteSerialisation> Contexte = Creer<TContexteSerialisation>();
  TCoteServeur* Serveur = nullptr;
  TOctets Annexes;
  TOctets Requete;
  TOctets Reponse;
};

IPtr<IServiceFuzz> Client(const IPtr<IInfoServiceInvocable>& AInfo, const IPtr<TInvocateurFuzz>& AInvocateur) {
  IPtr<TProxyGeneriqueServiceInvocable> proxy =
      TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(AInfo, kTousTypesClients, false);
  proxy->SetInvocateur(AInvocateur);
  return Interroger<IServiceFuzz>(IPtr<IProxyServiceInvocable>(proxy));
}

void Servir(uint8_t AChoix, int32_t AMethode, const uint8_t* AData, size_t ATaille) {
  if (ATaille < 2) return;
  const size_t longueur = std::min<size_t>(AData[0] | (AData[1] << 8), ATaille - 2);
  const TOctets annexes(AData + 2, AData + 2 + longueur);
  const TOctets requete(AData + 2 + longueur, AData + ATaille);
  TCoteServeur serveur;
  serveur.Servir(3 + AMethode, requete, annexes, (AChoix & kSansGestionAnnexes) == 0);
}

void LireReponse(const IPtr<IInfoServiceInvocable>& AInfo, int32_t AMethode, const uint8_t* AData, size_t ATaille) {
  IPtr<TInvocateurFuzz> invocateur = Creer<TInvocateurFuzz>();
  invocateur->Reponse.assign(AData, AData + ATaille);
  AppelerServiceFuzz(*Client(AInfo, invocateur), AMethode);
}

void LireGestionAnnexes(const uint8_t* AData, size_t ATaille) {
  TBytesStream flux(TOctets(AData, AData + ATaille));
  const IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  formateur->LireObjet(TFSTout::Classe(), nullptr, IGestionDonneesAnnexes::IID);
}

TOctets Graine(uint8_t AChoix, std::initializer_list<const TOctets*> AParties) {
  TOctets graine{AChoix};
  for (const TOctets* partie : AParties) graine.insert(graine.end(), partie->begin(), partie->end());
  return graine;
}

}  // namespace
}  // namespace ql::fuzz

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  using namespace ql;
  using namespace ql::fuzz;
  TGraines graines;
  TCoteServeur serveur;
  IPtr<TInvocateurFuzz> invocateur = Creer<TInvocateurFuzz>();
  invocateur->Serveur = &serveur;
  const IPtr<IServiceFuzz> client = Client(InfoCompilee(), invocateur);
  for (int32_t methode = 0; methode < kNombreMethodesServiceFuzz; ++methode) {
    AppelerServiceFuzz(*client, methode);
    const std::string nom = std::to_string(methode);
    const TOctets longueur{static_cast<uint8_t>(invocateur->Annexes.size()),
                           static_cast<uint8_t>(invocateur->Annexes.size() >> 8)};
    const auto choix = [&](TypeLecteur ALecteur) { return static_cast<uint8_t>(ALecteur << 4 | methode); };
    graines.emplace_back("requete-" + nom, Graine(choix(lRequete), {&longueur, &invocateur->Annexes, &invocateur->Requete}));
    graines.emplace_back("reponse-" + nom, Graine(choix(lReponse), {&invocateur->Reponse}));
    graines.emplace_back("reponse-recue-" + nom, Graine(choix(lReponseDescriptionRecue), {&invocateur->Reponse}));
  }
  TBytesStream flux;
  Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false)
      ->EcrireObjet(IPtr<IInterface>(CreerGestionAnnexesFuzz()), TFSTout::Classe());
  const TOctets gestion = flux.ExtraireBytes();
  graines.emplace_back("gestion-annexes", Graine(lGestionAnnexes << 4, {&gestion}));
  EcrireGraines(*AArgc, *AArgv, graines);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  using namespace ql;
  using namespace ql::fuzz;
  if (ATaille == 0) return 0;
  const uint8_t choix = AData[0];
  const int32_t methode = (choix & 0x0F) % kNombreMethodesServiceFuzz;
  try {
    switch ((choix >> 4) & 3) {
      case lRequete: Servir(choix, methode, AData + 1, ATaille - 1); break;
      case lReponse: LireReponse(InfoCompilee(), methode, AData + 1, ATaille - 1); break;
      case lReponseDescriptionRecue: LireReponse(InfoRecue(), methode, AData + 1, ATaille - 1); break;
      default: LireGestionAnnexes(AData + 1, ATaille - 1); break;
    }
  } catch (const Exception&) {
    // Refused data: the expected outcome for most inputs.
  }
  return 0;
}
