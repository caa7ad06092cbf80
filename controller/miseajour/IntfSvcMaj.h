// What travels on the link between the program and the machine's update
// service: the two services the update service offers, the two the program
// offers it back on the same interlocutor, the record the program describes
// itself with, and the tables that fill that record. Versions travel in
// their byte form (TypeVersion::EnOctets and DepuisOctets).
//
// Loading this unit declares the update service's error classes
// (DeclarerErreursSvcMaj) and then its journal event classes
// (DeclarerEvenementsSvcMaj), so that both can be re-created by name when
// they arrive on the link.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/application/Type_ParamClientSvcMaj.h"
#include "framework/application/Type_Plateforme.h"
#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/objets/Interface.h"

namespace ql {

// A version on the link: TypeVersion's byte form.
using TypeVersionV1 = std::vector<uint8_t>;

// The kind of client the update service is: the services the program offers
// it are offered to that kind only.
inline constexpr uint32_t kTypesClientsSvcMaj = 64;

// What the program tells the update service about itself.
struct TypeInfoMajSvcMaj {
  uint32_t IdProcessus = 0;
  // The product's code name followed by the platform's suffix
  // (NomProduitSvcMaj).
  String NomProduit;
  // NomComposantSvcMaj of the application's kind.
  String NomComposant;
  String PaysDistrib;
  String NomCommercial;
  String NomExecutable;
  String LigneDeCommande;
  String CheminDemarrage;
  String NomServiceNT;
  TypeVersionV1 Version;
  TypeOptionsSvcMaj OptionsMaj;
  int32_t HeureMaj = 0;

  friend bool operator==(const TypeInfoMajSvcMaj&, const TypeInfoMajSvcMaj&) = default;
};
QL_ARTICLE(TypeInfoMajSvcMaj, IdProcessus, NomProduit, NomComposant, PaysDistrib, NomCommercial, NomExecutable,
           LigneDeCommande, CheminDemarrage, NomServiceNT, Version, OptionsMaj, HeureMaj)

// ---- Tables of the client ----

// The component name of an application kind ("controleur" for the
// controller); empty for KAP_Indefini and a value outside the kinds.
String NomComposantSvcMaj(TypeGenreApplicationQuorlane AGenre);
// "_win64", "_osx64"; empty for win32 and a value outside the platforms.
String SuffixePlateformeSvcMaj(TypePlateforme APlateforme);
// The name under which the update service knows a product on a platform:
// the product's code text (CodeProduitQuorlane: "VELMORA" for PQL_KX, none
// for the others) followed by the platform's suffix.
String NomProduitSvcMaj(TypeProduitQuorlane AProduit, TypePlateforme APlateforme);

// ---- Services of the update service ----

struct IServiceSvcMaj : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{44F0177D-9EA7-4DDC-902B-84F9A4D52C33}");

  virtual void ChangerOptionsMaj(uint32_t AIdProcessus, TypeOptionsSvcMaj AOptionsMaj, int32_t AHeureMaj) = 0;
  virtual HRESULT ChercherDerniereVersion(uint32_t AIdProcessus, bool AForcerInterrogation,
                                          TypeVersionV1& AVersion) = 0;
  virtual bool VersionDisponible(uint32_t AIdProcessus, const TypeVersionV1& AVersion) = 0;
  virtual void TelechargerVersion(uint32_t AIdProcessus, const TypeVersionV1& AVersion) = 0;
  virtual int32_t NombreAutresClientsDeMemeExecutable(uint32_t AIdProcessus) = 0;
  virtual void InstallerVersion(uint32_t AIdProcessus, const TypeVersionV1& AVersion) = 0;
  // Makes the update service read the HTTP client settings again.
  virtual void ValiderParametresWinhttp() = 0;
  virtual bool ServiceTelechargementAccessible() = 0;
  virtual bool DroitDEcrireDans(const String& ACheminUnc) = 0;
  // A page of the update journal, as XML text.
  virtual String GetJournal(std::span<const String> ACategories, int32_t AIndiceJournal) = 0;
  virtual bool InstallerVersionAEchoue(uint32_t AIdProcessus, const TypeVersionV1& AVersion,
                                       int32_t AIntervalle) = 0;
  virtual void ChercherDerniereVersionEx(uint32_t AIdProcessus, bool AForcerInterrogation,
                                         TypeVersionV1& AVersion) = 0;
};
QL_SERVICE_INVOCABLE(IServiceSvcMaj,
                     (ChangerOptionsMaj, "AIdProcessus, AOptionsMaj, AHeureMaj"),
                     (ChercherDerniereVersion, "AIdProcessus, AForcerInterrogation, out AVersion"),
                     (VersionDisponible, "AIdProcessus, AVersion"),
                     (TelechargerVersion, "AIdProcessus, AVersion"),
                     (NombreAutresClientsDeMemeExecutable, "AIdProcessus"),
                     (InstallerVersion, "AIdProcessus, AVersion"),
                     (ValiderParametresWinhttp),
                     (ServiceTelechargementAccessible),
                     (DroitDEcrireDans, "ACheminUnc"),
                     (GetJournal, "ACategories, AIndiceJournal"),
                     (InstallerVersionAEchoue, "AIdProcessus, AVersion, AIntervalle"),
                     (ChercherDerniereVersionEx, "AIdProcessus, AForcerInterrogation, out AVersion"))

// Offered by newer update services only; the program passes its answers on
// unread.
struct IServiceSvcMajMajeure : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{D179921C-2953-4D32-8E20-D160B605DCD0}");

  virtual String LaVersionEstInstallee(const std::vector<String>& AIDsProduit, const String& AMeilleurIDProduit,
                                       const String& AIDComposante, const String& AIDPaysDistribution,
                                       const TypeVersion& AVersion) = 0;
  virtual String InstallerVersionMajeure(uint32_t AIdProcessus, const String& AMeilleurIDProduit,
                                         const String& ANomCommercial, const TypeVersion& AVersion) = 0;
};
QL_SERVICE_INVOCABLE(IServiceSvcMajMajeure,
                     (LaVersionEstInstallee, "AIDsProduit, AMeilleurIDProduit, AIDComposante, AIDPaysDistribution, "
                                             "AVersion"),
                     (InstallerVersionMajeure, "AIdProcessus, AMeilleurIDProduit, ANomCommercial, AVersion"))

// ---- Services the program offers the update service ----

// What the update service tells the program.
struct INotifClientSvcMaj : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{92180DCB-98DC-4A13-8AEB-40A137DC2289}");

  // The update service is ready to serve.
  virtual void PretAServir() = 0;
  virtual void NouvelleVersionDisponible(const TypeVersionV1& AVersion) = 0;
  virtual void ProgressionTelechargement(int32_t ATelecharge, int32_t ATailleTotale) = 0;
};
QL_SERVICE_INVOCABLE(INotifClientSvcMaj,
                     (PretAServir),
                     (NouvelleVersionDisponible, "AVersion"),
                     (ProgressionTelechargement, "ATelecharge, ATailleTotale"))

// What the update service asks the program.
struct IServiceClientSvcMaj : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3EC83DB8-3C0A-48DB-9B3C-A7CC4DCE44B1}");

  virtual TypeInfoMajSvcMaj GetInfoMaj() = 0;
  // Whether the program may stop for an update; ARaisonRefus tells why not.
  virtual bool ArretPossiblePourMaj(String& ARaisonRefus) = 0;
  // The program stops for the update; ARelancer: the update service starts
  // it again afterwards.
  virtual void ArretPourMaj(bool& ARelancer) = 0;
};
QL_SERVICE_INVOCABLE(IServiceClientSvcMaj,
                     (GetInfoMaj),
                     (ArretPossiblePourMaj, "out ARaisonRefus"),
                     (ArretPourMaj, "out ARelancer"))

// The descriptions of the two services the program offers: every method
// carries kAutorisationCleFixe (no session needed, exchanged before any
// channel key).
IPtr<TInfoServiceInvocable> InfoServiceNotifClientSvcMaj();
IPtr<TInfoServiceInvocable> InfoServiceServiceClientSvcMaj();
// Their proxies, offered to kTypesClientsSvcMaj only: the notifications may
// be sent without waiting, the questions wait for their answers. A service
// implementing one declares its proxy with these.
IPtr<TProxyGeneriqueServiceInvocable> CreerProxyNotifClientSvcMaj();
IPtr<TProxyGeneriqueServiceInvocable> CreerProxyServiceClientSvcMaj();

}  // namespace ql
