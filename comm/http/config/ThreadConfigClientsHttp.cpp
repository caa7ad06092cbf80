#include "comm/http/config/ThreadConfigClientsHttp.h"

#include <chrono>

#include "framework/base/Exception.h"

namespace ql {

namespace {

// The longest sleep of the thread, and the period of its look at the
// machine's default proxy configuration (ms).
constexpr uint32_t kDelaiAttenteMs = 10000;
constexpr auto kPeriodeConfigSysteme = std::chrono::milliseconds(50000);

}  // namespace

TThreadConfigClientsHttp::TThreadConfigClientsHttp(String ADossierCommun, StringView AUserAgent)
    : TQLThread(nullptr, true), FDossierCommun(std::move(ADossierCommun)) {
  platform::TPriseMutex prise(FVerrou);
  FConfig.FUserAgent = String(AUserAgent);
}

TThreadConfigClientsHttp::~TThreadConfigClientsHttp() {
  DemanderArret();
  ArreterEtAttendre();
}

void TThreadConfigClientsHttp::TerminatedSet() { DemanderArret(); }

void TThreadConfigClientsHttp::SignalerEvenement() { FEvenement.Signaler(); }

void TThreadConfigClientsHttp::AjouterTraitement(const IPtr<ITraitementConfigClientsHttp>& ATraitement) {
  {
    platform::TPriseMutex prise(FVerrou);
    FTraitementsEnCours.push_back(ATraitement);
  }
  SignalerEvenement();
}

void TThreadConfigClientsHttp::DemanderArret() {
  {
    platform::TPriseMutex prise(FVerrou);
    FArretDemande = true;
  }
  SignalerEvenement();
}

void TThreadConfigClientsHttp::Execute() {
  {
    platform::TPriseMutex prise(FVerrou);
    RafraichirConfigSysteme();
  }
  SignalerFinInitialisation();
  auto prochainRegardSysteme = std::chrono::steady_clock::now() + kPeriodeConfigSysteme;
  for (;;) {
    if (FEvenement.Attendre(kDelaiAttenteMs)) {
      // The finished treatments are released after the lock.
      std::vector<IPtr<ITraitementConfigClientsHttp>> instantane;
      bool arreter;
      {
        platform::TPriseMutex prise(FVerrou);
        instantane = FTraitementsEnCours;
        for (const IPtr<ITraitementConfigClientsHttp>& traitement : instantane) {
          traitement->Traiter(FConfig);
          if (traitement->GetAcheve()) std::erase(FTraitementsEnCours, traitement);
        }
        arreter = FArretDemande && FTraitementsEnCours.empty();
      }
      if (arreter) return;
    } else if (std::chrono::steady_clock::now() >= prochainRegardSysteme) {
      prochainRegardSysteme = std::chrono::steady_clock::now() + kPeriodeConfigSysteme;
      platform::TPriseMutex prise(FVerrou);
      RafraichirConfigSysteme();
    }
  }
}

// A store that cannot be read leaves the system's fields as they were.
void TThreadConfigClientsHttp::RafraichirConfigSysteme() {
  TypeInfoProxyHttp info;
  try {
    info = GetConfigProxyParDefaut();
  } catch (const Exception&) {
    return;
  }
  if (info == FInfoProxyParDefautSysteme) return;
  FInfoProxyParDefautSysteme = info;
  static_cast<void>(FConfig.AffecterInfoProxySysteme(info));  // the revision tells
  SignalerEvenement();
}

bool TThreadConfigClientsHttp::VerifierChangementConfig(TypeConfigClientsHttp& ACopie, bool AVerifierConfigSysteme) {
  platform::TPriseMutex prise(FVerrou);
  if (AVerifierConfigSysteme) RafraichirConfigSysteme();
  if (ACopie.FRevision == FConfig.FRevision) return false;
  ACopie = FConfig.Dupliquer();
  return true;
}

bool TThreadConfigClientsHttp::Changer(TypeConfigClientsHttp& ACopie,
                                       const std::function<bool(TypeConfigClientsHttp&)>& AModification) {
  bool change;
  {
    platform::TPriseMutex prise(FVerrou);
    const int32_t avant = ACopie.FRevision;
    static_cast<void>(AModification(FConfig));  // the revision tells
    change = FConfig.FRevision != avant;
    if (change) ACopie = FConfig.Dupliquer();
  }
  SignalerEvenement();
  return change;
}

bool TThreadConfigClientsHttp::SetAnciennesVersionsTLS(bool AValeur, TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SetAnciennesVersionsTLS(AValeur); });
}
bool TThreadConfigClientsHttp::SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur,
                                                   TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SetGenreConfigProxy(AValeur); });
}
bool TThreadConfigClientsHttp::SetProxyHttpQuorlane(StringView AValeur, TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SetProxyHttpQuorlane(AValeur); });
}
bool TThreadConfigClientsHttp::SetProxyHttpsQuorlane(StringView AValeur, TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SetProxyHttpsQuorlane(AValeur); });
}
bool TThreadConfigClientsHttp::SetTabExceptionsProxiesQuorlane(const TypeTabChaines& AValeur,
                                                               TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SetTabExceptionsProxiesQuorlane(AValeur); });
}
bool TThreadConfigClientsHttp::SetUrlConfigProxies(StringView AValeur, TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SetUrlConfigProxies(AValeur); });
}
bool TThreadConfigClientsHttp::AjouterProxyConnu(StringView AValeur, TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.AjouterProxyConnu(AValeur); });
}
bool TThreadConfigClientsHttp::RenommerProxyConnu(StringView AAncien, StringView ANouveau,
                                                  TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.RenommerProxyConnu(AAncien, ANouveau); });
}
bool TThreadConfigClientsHttp::SupprimerTabProxiesConnus(const TypeTabChaines& AValeurs,
                                                         TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SupprimerTabProxiesConnus(AValeurs); });
}
bool TThreadConfigClientsHttp::AjouterExceptionProxiesConnue(StringView AValeur, TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.AjouterExceptionProxiesConnue(AValeur); });
}
bool TThreadConfigClientsHttp::RenommerExceptionProxiesConnue(StringView AAncien, StringView ANouveau,
                                                              TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie,
                 [&](TypeConfigClientsHttp& c) { return c.RenommerExceptionProxiesConnue(AAncien, ANouveau); });
}
bool TThreadConfigClientsHttp::SupprimerTabExceptionsProxiesConnues(const TypeTabChaines& AValeurs,
                                                                    TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SupprimerTabExceptionsProxiesConnues(AValeurs); });
}
bool TThreadConfigClientsHttp::AjouterUrlConfigProxiesConnue(StringView AValeur, TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.AjouterUrlConfigProxiesConnue(AValeur); });
}
bool TThreadConfigClientsHttp::RenommerUrlConfigProxiesConnue(StringView AAncien, StringView ANouveau,
                                                              TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie,
                 [&](TypeConfigClientsHttp& c) { return c.RenommerUrlConfigProxiesConnue(AAncien, ANouveau); });
}
bool TThreadConfigClientsHttp::SupprimerTabUrlConfigProxiesConnues(const TypeTabChaines& AValeurs,
                                                                   TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SupprimerTabUrlConfigProxiesConnues(AValeurs); });
}
bool TThreadConfigClientsHttp::AjouterUrlTest(StringView AValeur, TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.AjouterUrlTest(AValeur); });
}
bool TThreadConfigClientsHttp::RenommerUrlTest(StringView AAncien, StringView ANouveau,
                                               TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.RenommerUrlTest(AAncien, ANouveau); });
}
bool TThreadConfigClientsHttp::SupprimerTabUrlTest(const TypeTabChaines& AValeurs, TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.SupprimerTabUrlTest(AValeurs); });
}

bool TThreadConfigClientsHttp::CopierConfigQuorlaneVersConfigSysteme(TypeConfigClientsHttp& ACopie) {
  bool change;
  {
    platform::TPriseMutex prise(FVerrou);
    const int32_t avant = ACopie.FRevision;
    SetConfigProxyParDefaut(FConfig.ConstruireInfoProxyDeGenre(gcpConfigQuorlane));
    RafraichirConfigSysteme();
    static_cast<void>(FConfig.SetGenreConfigProxy(gcpConfigSysteme));  // the revision tells
    change = FConfig.FRevision != avant;
    if (change) ACopie = FConfig.Dupliquer();
  }
  SignalerEvenement();
  return change;
}

bool TThreadConfigClientsHttp::NotifierChangementConfigSystemeWin32(TypeConfigClientsHttp& ACopie) {
  {
    platform::TPriseMutex prise(FVerrou);
    FConfig.IncRevision();
    ACopie = FConfig.Dupliquer();
  }
  SignalerEvenement();
  return true;
}

bool TThreadConfigClientsHttp::AppliquerPropositionModifConfig(
    const TypePropositionModifConfigClientsHttp& AProposition, TypeConfigClientsHttp& ACopie) {
  return Changer(ACopie, [&](TypeConfigClientsHttp& c) { return c.AppliquerPropositionModif(AProposition); });
}

bool TThreadConfigClientsHttp::Modifier(const std::function<bool(TypeConfigClientsHttp&)>& AModification) {
  bool change;
  {
    platform::TPriseMutex prise(FVerrou);
    change = AModification(FConfig);
  }
  SignalerEvenement();
  return change;
}

TypeConfigClientsHttp TThreadConfigClientsHttp::GetConfig() const {
  platform::TPriseMutex prise(FVerrou);
  return FConfig.Dupliquer();
}

int32_t TThreadConfigClientsHttp::Revision() const {
  platform::TPriseMutex prise(FVerrou);
  return FConfig.FRevision;
}

bool TThreadConfigClientsHttp::TryGetInfoAuthProxy(StringView AProxy, TypeInfoAuthHttp& AInfoAuth) const {
  platform::TPriseMutex prise(FVerrou);
  return FConfig.TryGetInfoAuthProxy(AProxy, AInfoAuth);
}

void TThreadConfigClientsHttp::SetInfoAuthProxy(StringView AProxy, const TypeInfoAuthHttp& AInfoAuth) {
  {
    platform::TPriseMutex prise(FVerrou);
    FConfig.SetInfoAuthProxy(AProxy, AInfoAuth);
  }
  SignalerEvenement();
}

TypeTabChaines TThreadConfigClientsHttp::GetTabProxiesAvecInfoAuth() const {
  platform::TPriseMutex prise(FVerrou);
  return FConfig.FTabProxiesAvecInfoAuth;
}

void TThreadConfigClientsHttp::SupprimerInfoAuthDeProxies(const TypeTabChaines& AProxies) {
  bool change;
  {
    platform::TPriseMutex prise(FVerrou);
    change = FConfig.SupprimerInfoAuthDeProxies(AProxies);
  }
  if (change) SignalerEvenement();
}

}  // namespace ql
