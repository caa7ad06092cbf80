/*
 * Builds the candidate WPAD names of a domain and uses them in two ways: to find a script URL
 * directly, or to fill the options of the script layer. For the direct search, TThreadWpad does
 * the slow name resolution on its own thread, and TTraitementWpad::TraiterEtape picks up the URL
 * and adds it to the configuration once that thread has ended.
 */
#include "comm/http/config/TraitementWpad.h"

#include "framework/base/Format.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/texte/Chaine.h"
#include "platform/reseau/AdresseSocket.h"

namespace ql {

// Trailing dots go first, so that "eu.example.com." is measured and cut as "eu.example.com". It
// gives "wpad.eu.example.com", then "wpad.example.com", and stops at "com", which holds no dot.
std::vector<String> NomsWpad(StringView ADomaine) {
  std::vector<String> noms;
  StringView domaine = ADomaine;
  while (!domaine.empty() && domaine.back() == u'.') domaine.remove_suffix(1);
  if (domaine.empty() || domaine.size() > kLongueurMaxDomaineWpad) return noms;
  // Each suffix that still holds a dot, from the whole domain down.
  while (domaine.find(u'.') != StringView::npos && noms.size() < kNombreMaxNomsWpad) {
    noms.push_back(u"wpad." + String(domaine));
    domaine.remove_prefix(domaine.find(u'.') + 1);
  }
  return noms;
}

namespace {

// A resolver error counts as an unresolved name, so the search goes on with the next one.
bool NomResolu(StringView ANom) {
  try {
    return !ResoudreNomDNS(ANom, u"", 0, 0, 0, 0).empty();
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

// The catch of everything is needed: an exception leaving a noexcept function would end the
// program.
String DetecterUrlConfigProxiesDns(const TypeSourceWpad& ASource) noexcept {
  try {
    const String domaine = ASource.Domaine.empty() ? Utf8VersString(platform::DomaineDnsMachine()) : ASource.Domaine;
    for (const String& nom : NomsWpad(domaine)) {
      if (!(ASource.Resoudre ? ASource.Resoudre(nom) : NomResolu(nom))) continue;
      return u"http://" + EnMinuscules(nom) + (ASource.Port == 0 ? String() : Format(u":%d", int32_t{ASource.Port})) +
             u"/wpad.dat";
    }
  } catch (...) {
    // Nothing found.
  }
  return {};
}

void PreparerDetectionWpad(const TypeSourceWpad& ASource, platform::TOptionsAutoProxy& AOptions) {
  // Cleared first, so that names from an earlier preparation do not stay when the domain cannot be
  // read.
  AOptions.NomsWpad.clear();
  try {
    const String domaine = ASource.Domaine.empty() ? Utf8VersString(platform::DomaineDnsMachine()) : ASource.Domaine;
    for (const String& nom : NomsWpad(domaine)) AOptions.NomsWpad.push_back(StringVersUtf8(EnMinuscules(nom)));
  } catch (const std::exception&) {
    // No domain: nothing is tried.
  }
  // Copied into the lambda, which may be called after ASource is gone.
  const std::function<bool(StringView)> resoudre = ASource.Resoudre;
  AOptions.Resoudre = [resoudre](const std::string& ANom) {
    const String nom = Utf8VersString(ANom);
    return resoudre ? resoudre(nom) : NomResolu(nom);
  };
  AOptions.PortWpad = ASource.Port;
}

TThreadWpad::TThreadWpad(TThreadConfigClientsHttp& AThreadConfig, uint32_t ACible, TypeSourceWpad ASource)
    : TThreadTraitementConfigClientsHttp(AThreadConfig), FCible(ACible), FSource(std::move(ASource)) {
  Start();
}

TThreadWpad::~TThreadWpad() { ArreterEtAttendre(); }

void TThreadWpad::Travailler() {
  // Any other target leaves FUrl empty, which reads as nothing found.
  if (FCible == WINHTTP_AUTO_DETECT_TYPE_DNS_A) FUrl = DetecterUrlConfigProxiesDns(FSource);
}

TTraitementWpad::TTraitementWpad(IPtr<IReveilThread> AReveilThread, TThreadConfigClientsHttp& AThreadConfig,
                                 uint32_t ACible, TypeSourceWpad ASource)
    : TTraitementConfigClientsHttp(std::move(AReveilThread)),
      FThread(new TThreadWpad(AThreadConfig, ACible, std::move(ASource))) {}

// The configuration is changed here, in the treatment's step, and not by the worker, which merely
// leaves its URL to be read after Fini.
void TTraitementWpad::TraiterEtape(TypeConfigClientsHttp& AConfig) {
  if (GetAcheve() || !FThread->Fini()) return;
  FUrl = FThread->Url();
  static_cast<void>(AConfig.AjouterUrlDecouverte(FUrl));  // nothing for an empty URL
  SignalerAcheve();
}

}  // namespace ql
