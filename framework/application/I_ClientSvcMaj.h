// The client of the machine's update service: a low-level client that
// speaks the service's protocol, the client the program uses above it, the
// interface of the secondary flavours of that client, and the subscribers
// it tells of stops and scheduled updates.
#pragma once

#include <cstdint>
#include <span>

#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/application/Type_ParamClientSvcMaj.h"
#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfo.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

// The command-line switch of a run started by the update service.
inline constexpr char16_t kParametreMaj[] = u"maj";

// How long before a scheduled update its announcement comes.
QL_ENUMERATION(TypeNatureDelaiAvantMaj, ndmDelaiLong, ndmDelaiCourt)

// Told by the update client when the program stops for an update, and by
// its scheduled-update notifier when an update is scheduled or cancelled.
struct IAbonneClientSvcMaj : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{CC45B503-9B47-4A66-A91B-C60F3A3BB02F}");

  virtual void SurArretPourMaj() = 0;
  // AVersion of AProduit's application kind AGenreApp will be installed in
  // ANbSecondesAvantMaj seconds.
  virtual void SurMajProgrammee(TypeProduitQuorlane AProduit, TypeGenreApplicationQuorlane AGenreApp,
                                const TypeVersion& AVersion, int32_t ANbSecondesAvantMaj,
                                TypeNatureDelaiAvantMaj ANatureDelai) = 0;
  virtual void SurMajAnnulee() = 0;
};
QL_SERVICE_INVOCABLE(IAbonneClientSvcMaj,
                     (SurArretPourMaj),
                     (SurMajProgrammee, "AProduit, AGenreApp, AVersion, ANbSecondesAvantMaj, ANatureDelai"),
                     (SurMajAnnulee))

// The low-level client over the update service's link. The operations that
// reach the update service raise when the link is not ready or the service
// fails.
struct IClientBasNiveauSvcMaj : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{04ACE108-3DF2-4D02-9BFC-D3BAC006B3F0}");

  virtual IPtr<IInformationApplication> GetInformationApplication() = 0;
  virtual TypeParamClientSvcMaj GetParam() = 0;
  virtual void SetParam(const TypeParamClientSvcMaj& AParam) = 0;
  virtual bool EstConnecte() = 0;
  // True when the program was started with the switch "maj".
  virtual bool EstLanceEnModeMaj() = 0;
  virtual TypeVersion GetMeilleureVersion() = 0;
  // Kept only when it differs from the best version known.
  virtual void SetMeilleureVersion(const TypeVersion& AVersion) = 0;
  // The planning of the next scheduled update.
  virtual bool GetNotificationMajProgrammee() = 0;
  virtual void SetNotificationMajProgrammee(bool AActive) = 0;
  // True once the update service has accepted to stop the program for an
  // update.
  virtual bool GetArretPourMajDemande() = 0;
  virtual TypeVersion ChercherDerniereVersion(bool AForcerInterrogation) = 0;
  // Whether AVersion is already downloaded.
  virtual bool VersionDisponible(const TypeVersion& AVersion) = 0;
  virtual void TelechargerVersion(const TypeVersion& AVersion) = 0;
  virtual int32_t NombreAutresClientsDeMemeExecutable() = 0;
  // Raises when the update service cannot write into the executable's
  // folder.
  virtual void InstallerVersion(const TypeVersion& AVersion) = 0;
  virtual bool ServiceTelechargementAccessible() = 0;
  virtual bool DroitDEcrireDans(const String& ADossier) = 0;
  // A page of the update journal, as XML text.
  virtual String GetJournal(std::span<const String> ACategories, int32_t AIndiceJournal) = 0;
  // Whether an installation of AVersion failed within the last AIntervalle
  // (the update service gives the interval its unit).
  virtual bool InstallerVersionAEchoue(const TypeVersion& AVersion, int32_t AIntervalle) = 0;
  // The two major-version operations need an update service that offers
  // them; their texts are the service's own.
  virtual String LaVersionEstInstallee(const TypeVersion& AVersion) = 0;
  virtual String InstallerVersionMajeure(const TypeVersion& AVersion) = 0;
  // Whether the program may be stopped for the update; ARaison tells why not.
  virtual bool ArretPossiblePourMaj(String& ARaison) = 0;
  // Builds the retries of the link and makes a first connection attempt.
  virtual void Demarrer() = 0;
  // Ends the link for good.
  virtual void Arreter() = 0;
  // Connects when not ready and waits a little for the service to declare
  // itself ready; callers read EstConnecte.
  virtual void AttendreConnexion() = 0;
  virtual void AjouterAbonne(const IPtr<IAbonneClientSvcMaj>& AAbonne) = 0;
  virtual void EnleverAbonne(const IPtr<IAbonneClientSvcMaj>& AAbonne) = 0;
  // The update announced to the product's applications, if any: its
  // product, application kind, version, the seconds left and the notice's
  // nature.
  virtual bool MajProgrammee(TypeProduitQuorlane& AProduit, TypeGenreApplicationQuorlane& AGenreApp,
                             TypeVersion& AVersion, int32_t& ANbSecondesAvantMaj,
                             TypeNatureDelaiAvantMaj& ANatureDelai) = 0;
};

// The update-service client the program uses.
struct IClientSvcMaj : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{58DA1C67-183D-4814-A268-A8C518F3A919}");

  virtual bool EstConnecte() = 0;
  virtual TypeParamClientSvcMaj GetParam() = 0;
  virtual void SetParam(const TypeParamClientSvcMaj& AParam) = 0;
  virtual IPtr<IInformationApplication> GetInformationApplication() = 0;
  virtual TypeVersion GetMeilleureVersion() = 0;
  virtual void SetMeilleureVersion(const TypeVersion& AVersion) = 0;
  // Raises when the link is not ready.
  virtual bool ServiceTelechargementAccessible() = 0;
  virtual void Demarrer() = 0;
  virtual void Arreter() = 0;
  virtual void AttendreConnexion() = 0;
  // Updates to the latest version when the settings ask for it, else to the
  // best version known; answers whether the program is now stopping for
  // the update.
  virtual bool MettreAJour() = 0;
  virtual void AjouterAbonne(const IPtr<IAbonneClientSvcMaj>& AAbonne) = 0;
  virtual void EnleverAbonne(const IPtr<IAbonneClientSvcMaj>& AAbonne) = 0;
  // The update announced to the product's applications, if any: its
  // product, application kind, version, the seconds left and the notice's
  // nature.
  virtual bool MajProgrammee(TypeProduitQuorlane& AProduit, TypeGenreApplicationQuorlane& AGenreApp,
                             TypeVersion& AVersion, int32_t& ANbSecondesAvantMaj,
                             TypeNatureDelaiAvantMaj& ANatureDelai) = 0;
  virtual IPtr<IClientBasNiveauSvcMaj> GetClientBasNiveau() = 0;
};

// The client of the machine's main program (the controller), which may have
// to update itself as it starts.
struct IClientSvcMajPrincipal : virtual IClientSvcMaj {
  static constexpr TGUID IID = QL_GUID("{CF1DFB7B-D17A-451E-BB46-80A42DF4CCC7}");

  // Updates the program to the latest version; ADemarrage is set at
  // start-up. Answers true when the program is now stopping for the update.
  virtual bool MettreAJourPrincipal(bool ADemarrage) = 0;
};

// The client of a program that is not the main one of its machine: the
// update service announces scheduled updates to it.
struct IClientSvcMajSecondaire : virtual IClientSvcMaj {
  static constexpr TGUID IID = QL_GUID("{C082FC95-59FE-437C-8CD9-1DE78707117F}");

  // Decides on the scheduled update to AVersion (see
  // TClientSvcMaj::MettreAJourVersion); answers whether the program is
  // now stopping for the update.
  virtual bool MettreAJourVersionProgrammee(const TypeVersion& AVersion, bool ADisponibleSeulement,
                                            bool AAutomatique) = 0;
  // The window through which a graphical flavour asks the user; nil when
  // there is none.
  virtual IPtr<IInterface> GetFenetreMaj() = 0;
};

}  // namespace ql
