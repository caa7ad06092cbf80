// The update-service client of programs and modes without a user interface:
// it decides on its own whether a newer version is installed, at start-up,
// on an explicit request or when the service announces a scheduled update.
#pragma once

#include <cstdint>

#include "framework/application/ImplClientSvcMaj.h"

namespace ql {

// An installation that failed within this interval is not tried again
// automatically (the update service gives the interval its unit).
inline constexpr int32_t kIntervalleEchecInstallationMaj = 5;

class TClientSvcMajNonGraphique : public TClientSvcMaj {
  QL_CLASSE(TClientSvcMajNonGraphique, TClientSvcMaj)

 public:
  using TClientSvcMaj::TClientSvcMaj;

  // Installs the latest version when it is newer than the running one and
  // the request is explicit, the program runs in update mode, or the
  // settings ask for updates at start-up and no recent installation of that
  // version failed. Failures are raised for an explicit request and ignored
  // for an automatic one.
  bool MettreAJourDerniereVersion(bool AAutomatique) override;
  // Installs the target of the announced version when it is newer than the
  // running version and both are of the same kind (special or not); the
  // automatic case also needs the start-up setting, a target already
  // downloaded unless ADisponibleSeulement is false, and no recent failure.
  // Otherwise deactivates the planning and answers false.
  bool MettreAJourVersion(const TypeVersion& AVersion, bool ADisponibleSeulement, bool AAutomatique) override;

 private:
  // Raises an Exception with the service's reason when the program may not
  // be stopped for the update.
  void VerifierArretPossible();
  // Downloads AVersion unless ADejaTelechargee, then installs it.
  void Installer(const TypeVersion& AVersion, bool ADejaTelechargee);
  // Whether the program is stopping for the update; when it is not, the
  // planning of the next scheduled update is activated.
  bool ConclureMaj();
};

class TClientSvcMajNonGraphiqueSecondaire : public TImplemente<TClientSvcMajNonGraphique, IClientSvcMajSecondaire> {
  QL_CLASSE(TClientSvcMajNonGraphiqueSecondaire, TClientSvcMajNonGraphique)

 public:
  using TImplemente::TImplemente;

  bool MettreAJourVersionProgrammee(const TypeVersion& AVersion, bool ADisponibleSeulement,
                                    bool AAutomatique) override {
    return MettreAJourVersion(AVersion, ADisponibleSeulement, AAutomatique);
  }
  // No window: nobody is asked.
  IPtr<IInterface> GetFenetreMaj() override { return nullptr; }
};

}  // namespace ql
