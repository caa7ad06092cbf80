/*
 * Decides without a user whether to install a newer version. Both decisions find a target, compare
 * it with the running version, check that the program may stop, then download if needed and
 * install. They normally end in ConclureMaj, which answers from the low-level client's stop flag
 * and otherwise activates the planning again.
 */
#include "framework/application/ImplClientSvcMajNonGraphique.h"

#include <exception>

#include "framework/base/Exception.h"

namespace ql {

bool TClientSvcMajNonGraphique::MettreAJourDerniereVersion(bool AAutomatique) {
  IClientBasNiveauSvcMaj& client = ClientBasNiveau();
  try {
    const TypeVersion courante = client.GetInformationApplication()->GetVersion();
    const TypeVersion meilleure = client.ChercherDerniereVersion(!AAutomatique);
    client.SetMeilleureVersion(meilleure);
    if (meilleure > courante) {
      // The tests run from left to right, so update mode or an explicit request installs without
      // looking at the start-up setting or at an earlier failure.
      const bool installer =
          client.EstLanceEnModeMaj() || !AAutomatique ||
          (client.GetParam().MajDemarrage &&
           !client.InstallerVersionAEchoue(meilleure, kIntervalleEchecInstallationMaj));
      if (installer) {
        // Checked before Installer, so that a refusal comes before any download.
        VerifierArretPossible();
        Installer(meilleure, client.VersionDisponible(meilleure));
      }
    }
  } catch (const std::exception&) {
    // An automatic failure goes on to ConclureMaj, so the next scheduled update is still planned.
    if (!AAutomatique) throw;
  }
  return ConclureMaj();
}

bool TClientSvcMajNonGraphique::MettreAJourVersion(const TypeVersion& AVersion, bool ADisponibleSeulement,
                                                      bool AAutomatique) {
  IClientBasNiveauSvcMaj& client = ClientBasNiveau();
  try {
    const TypeVersion cible = ResoudreVersion(AVersion, AAutomatique);
    const TypeVersion courante = client.GetInformationApplication()->GetVersion();
    // The kind of the announced version counts, not the target's.
    if (!(cible > courante) || AVersion.EstVersionSpeciale() != courante.EstVersionSpeciale()) {
      // Returns without ConclureMaj, which would activate the planning again.
      client.SetNotificationMajProgrammee(false);
      return false;
    }
    const bool telechargee = client.VersionDisponible(cible);
    // Runs before the choice below, so a refusal ends the attempt even where nothing would have
    // been installed.
    VerifierArretPossible();
    const bool installer =
        client.EstLanceEnModeMaj() || !AAutomatique ||
        (client.GetParam().MajDemarrage && (telechargee || !ADisponibleSeulement) &&
         !client.InstallerVersionAEchoue(cible, kIntervalleEchecInstallationMaj));
    if (installer) Installer(cible, telechargee);
  } catch (const std::exception&) {
    if (!AAutomatique) throw;
  }
  return ConclureMaj();
}

void TClientSvcMajNonGraphique::VerifierArretPossible() {
  String raison;
  if (!ClientBasNiveau().ArretPossiblePourMaj(raison)) throw Exception(raison);
}

void TClientSvcMajNonGraphique::Installer(const TypeVersion& AVersion, bool ADejaTelechargee) {
  if (!ADejaTelechargee) ClientBasNiveau().TelechargerVersion(AVersion);
  ClientBasNiveau().InstallerVersion(AVersion);
}

bool TClientSvcMajNonGraphique::ConclureMaj() {
  // The flag decides, not whether Installer ran: an installation that did not ask for a stop
  // answers false and keeps the planning active.
  const bool arret = ClientBasNiveau().GetArretPourMajDemande();
  if (!arret) ClientBasNiveau().SetNotificationMajProgrammee(true);
  return arret;
}

}  // namespace ql
