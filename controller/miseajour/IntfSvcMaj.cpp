/*
 * Turns application kinds and platforms into the names used on the update link, and builds the
 * descriptions and proxies of the two services the program offers there. The names come from
 * tables indexed directly by enumeration value, so table and enumeration must change together.
 * Each proxy is built from its description, whose methods have all been marked for use without a
 * session. A static object declares the link's error and event classes when the unit is
 * initialised.
 */
#include "controller/miseajour/IntfSvcMaj.h"

#include <iterator>

#include "controller/miseajour/ErreursSvcMaj.h"
#include "controller/miseajour/EvenementsSvcMaj.h"
#include "framework/application/InformationApplication.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceSvcMaj)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceSvcMajMajeure)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifClientSvcMaj)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceClientSvcMaj)

namespace {

// By application kind, in the order of the enumeration.
constexpr const char16_t* kNomsComposantsSvcMaj[] = {
    u"monoposte",   u"client",       u"serveur",     u"relais",          u"net",
    u"controleur",  u"serviceweb",   u"adminserveur", u"adminrelais",    u"adminnet",
    u"admincontroleur", u"adminserviceweb", u"penwick", u"",           u"surveillant",
    u"admindata",   u"data",
};
// Checks the number of entries only: a kind inserted in the middle of the enumeration needs its
// name at the same place here, and the empty entry must stay to keep the later names aligned.
static_assert(std::size(kNomsComposantsSvcMaj) == KAP_ClientEchangeData + 1);

// By platform, in the order of the enumeration.
constexpr const char16_t* kSuffixesPlateformesSvcMaj[] = {u"", u"_win64", u"_osx64"};
static_assert(std::size(kSuffixesPlateformesSvcMaj) == osx64 + 1);

template <class I>
IPtr<TInfoServiceInvocable> InfoServiceClientSvcMaj() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<I>();
  // The loop marks whatever methods the interface has, so one added to it later is covered without
  // a change here.
  for (int32_t i = 0; i < info->NombreMethodes(); ++i) {
    if (TInfoMethodeServiceInvocable* methode = info->GetMethode(i))
      methode->AutorisationsSpeciales = kAutorisationCleFixe;
  }
  return info;
}

}  // namespace

// The value is the index: the first kind gives "monoposte", and a value past the table gives an
// empty name instead of a read beyond its end.
String NomComposantSvcMaj(TypeGenreApplicationQuorlane AGenre) {
  return AGenre < std::size(kNomsComposantsSvcMaj) ? String(kNomsComposantsSvcMaj[AGenre]) : String();
}

String SuffixePlateformeSvcMaj(TypePlateforme APlateforme) {
  return APlateforme < std::size(kSuffixesPlateformesSvcMaj) ? String(kSuffixesPlateformesSvcMaj[APlateforme])
                                                             : String();
}

String NomProduitSvcMaj(TypeProduitQuorlane AProduit, TypePlateforme APlateforme) {
  return CodeProduitQuorlane(AProduit) + SuffixePlateformeSvcMaj(APlateforme);
}

IPtr<TInfoServiceInvocable> InfoServiceNotifClientSvcMaj() { return InfoServiceClientSvcMaj<INotifClientSvcMaj>(); }

IPtr<TInfoServiceInvocable> InfoServiceServiceClientSvcMaj() {
  return InfoServiceClientSvcMaj<IServiceClientSvcMaj>();
}

IPtr<TProxyGeneriqueServiceInvocable> CreerProxyNotifClientSvcMaj() {
  return TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceNotifClientSvcMaj(), kTypesClientsSvcMaj,
                                                                  true);
}

IPtr<TProxyGeneriqueServiceInvocable> CreerProxyServiceClientSvcMaj() {
  return TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceServiceClientSvcMaj(),
                                                                  kTypesClientsSvcMaj, false);
}

namespace {

// The error classes, then the event classes.
struct TInitialisationIntfSvcMaj {
  // Runs during this unit's static initialisation, so the static initialisers of other units
  // cannot count on these classes being declared yet.
  TInitialisationIntfSvcMaj() {
    DeclarerErreursSvcMaj();
    DeclarerEvenementsSvcMaj();
  }
} const InitialisationIntfSvcMaj;

}  // namespace

}  // namespace ql
