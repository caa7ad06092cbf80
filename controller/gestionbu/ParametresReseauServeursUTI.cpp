/*
 * Changes the network settings of data and secondary servers, one setting per function. Each
 * public function wraps one service operation in a lambda and hands it to AppelerServiceServeur,
 * which finds the user base through the host, obtains the service of the requested interface, runs
 * the lambda on it and turns the outcome into a bool. The functions share no state and keep
 * nothing between calls, so two settings changed one after the other succeed or fail separately.
 * Values travel to the service unchanged; this layer does not examine them.
 */
#include "controller/gestionbu/ParametresReseauServeursUTI.h"

#include <exception>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"

namespace ql {
namespace {

// Calls AAppel on the service I of AHote's user base; false when anything
// on the way raises (no base, no service, the service's refusal).
template <class I, class F>
bool AppelerServiceServeur(IGestionBaseUtilisateurs& AHote, F&& AAppel) {
  // The lookup of the service and the call itself sit in the same try block, so a missing service
  // and a refused value both come out as the same false. The reason for a failure is dropped here.
  try {
    // The base is asked of the host again at each call rather than kept, so a base closed or
    // replaced between two calls is not used by mistake.
    TBaseXiUTI* base = AHote.GetBase();
    // A closed base is an expected case and answers false without going through an exception.
    if (base == nullptr) return false;
    AAppel(*GetServiceBaseUTI<I>(*base));
    // Reached when AAppel returned normally. A result that the operation might return is not
    // looked at, so an operation has to raise to report a refusal.
    return true;
  } catch (const std::exception&) {
    // std::bad_alloc derives from std::exception and therefore also ends up as false, whereas
    // CreerPublicationServeurSecondaire lets it out.
    return false;
  }
}

}  // namespace

// The lambda captures its arguments by reference. That holds because AppelerServiceServeur runs it
// before returning and does not store it; a deferred call would need copies.
bool ModifierAdresseIpEcouteServeurDonnees(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                           const String& AAdresseIp) {
  return AppelerServiceServeur<IServiceServeurDonnees>(
      AHote, [&](IServiceServeurDonnees& AService) { AService.ModifierAdresseIpEcoute(ANumero, AAdresseIp); });
}

// The uint16_t type already bounds the port to 0 through 65535. 0 gets no special treatment here
// and reaches the service like other values.
bool ModifierPortTcpEcouteServeurDonnees(IGestionBaseUtilisateurs& AHote, uint32_t ANumero, uint16_t APort) {
  return AppelerServiceServeur<IServiceServeurDonnees>(
      AHote, [&](IServiceServeurDonnees& AService) { AService.ModifierPortTcpEcoute(ANumero, APort); });
}

// Goes through ModifierAdresseIpEcouteAdmin, an operation separate from ModifierAdresseIpEcoute,
// so this call does not itself request a change of the ordinary listening address.
bool ModifierAdresseIpEcouteAdminServeurDonnees(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                const String& AAdresseIp) {
  return AppelerServiceServeur<IServiceServeurDonnees>(
      AHote, [&](IServiceServeurDonnees& AService) { AService.ModifierAdresseIpEcouteAdmin(ANumero, AAdresseIp); });
}

bool ModifierPortTcpEcouteAdminServeurDonnees(IGestionBaseUtilisateurs& AHote, uint32_t ANumero, uint16_t APort) {
  return AppelerServiceServeur<IServiceServeurDonnees>(
      AHote, [&](IServiceServeurDonnees& AService) { AService.ModifierPortTcpEcouteAdmin(ANumero, APort); });
}

// The whole list goes to the service in one call, so there is one answer for the list and not one
// per address. An empty list is forwarded too.
bool ModifierAdressesIpLocalesServeurDonnees(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                             const std::vector<String>& AAdressesIp) {
  return AppelerServiceServeur<IServiceServeurDonnees>(
      AHote, [&](IServiceServeurDonnees& AService) { AService.ModifierAdressesIpLocales(ANumero, AAdressesIp); });
}

bool ModifierNomMachineLocaleServeurDonnees(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                            const String& ANomMachine) {
  return AppelerServiceServeur<IServiceServeurDonnees>(
      AHote, [&](IServiceServeurDonnees& AService) { AService.ModifierNomMachineLocale(ANumero, ANomMachine); });
}

bool ModifierAdressePubliqueServeurDonnees(IGestionBaseUtilisateurs& AHote, uint32_t ANumero, const String& AAdresse) {
  return AppelerServiceServeur<IServiceServeurDonnees>(
      AHote, [&](IServiceServeurDonnees& AService) { AService.ModifierAdressePublique(ANumero, AAdresse); });
}

bool ModifierPortTcpPublicServeurDonnees(IGestionBaseUtilisateurs& AHote, uint32_t ANumero, uint16_t APort) {
  return AppelerServiceServeur<IServiceServeurDonnees>(
      AHote, [&](IServiceServeurDonnees& AService) { AService.ModifierPortTcpPublic(ANumero, APort); });
}

// From here on the calls go to IServiceServeurSecondaire, and ANumero is the number of a secondary
// server. The same number given to a data-server function would designate a record of the other
// kind.
bool ModifierAdresseIpEcouteDonneesServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                     const String& AAdresseIp) {
  return AppelerServiceServeur<IServiceServeurSecondaire>(AHote, [&](IServiceServeurSecondaire& AService) {
    AService.ModifierAdresseIpEcouteDonnees(ANumero, AAdresseIp);
  });
}

bool ModifierPortTcpEcouteDonneesServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero, uint16_t APort) {
  return AppelerServiceServeur<IServiceServeurSecondaire>(
      AHote, [&](IServiceServeurSecondaire& AService) { AService.ModifierPortTcpEcouteDonnees(ANumero, APort); });
}

// AChiffre is the value to set, while the returned bool says whether the call went through:
// setting false successfully answers true.
bool ModifierChiffreServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero, bool AChiffre) {
  return AppelerServiceServeur<IServiceServeurSecondaire>(
      AHote, [&](IServiceServeurSecondaire& AService) { AService.ModifierChiffre(ANumero, AChiffre); });
}

// The root is the caller's own text. It is not compared with what RacinePublication gives for the
// kind of the server.
bool ModifierRacineServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero, const String& ARacine) {
  return AppelerServiceServeur<IServiceServeurSecondaire>(
      AHote, [&](IServiceServeurSecondaire& AService) { AService.ModifierRacine(ANumero, ARacine); });
}

bool ModifierAdresseIpEcouteAdminDonneesServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                          const String& AAdresseIp) {
  return AppelerServiceServeur<IServiceServeurSecondaire>(AHote, [&](IServiceServeurSecondaire& AService) {
    AService.ModifierAdresseIpEcouteAdminDonnees(ANumero, AAdresseIp);
  });
}

bool ModifierPortTcpEcouteAdminDonneesServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                        uint16_t APort) {
  return AppelerServiceServeur<IServiceServeurSecondaire>(
      AHote, [&](IServiceServeurSecondaire& AService) { AService.ModifierPortTcpEcouteAdminDonnees(ANumero, APort); });
}

bool ModifierAdressesIpLocalesDonneesServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                       const std::vector<String>& AAdressesIp) {
  return AppelerServiceServeur<IServiceServeurSecondaire>(AHote, [&](IServiceServeurSecondaire& AService) {
    AService.ModifierAdressesIpLocalesDonnees(ANumero, AAdressesIp);
  });
}

bool ModifierNomMachineLocaleDonneesServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                      const String& ANomMachine) {
  return AppelerServiceServeur<IServiceServeurSecondaire>(AHote, [&](IServiceServeurSecondaire& AService) {
    AService.ModifierNomMachineLocaleDonnees(ANumero, ANomMachine);
  });
}

// The data-server counterpart is ModifierAdressePubliqueServeurDonnees, which takes an address
// where this one takes a URL. The text is passed on without being parsed.
bool ModifierUrlPubliqueDonneesServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                 const String& AUrl) {
  return AppelerServiceServeur<IServiceServeurSecondaire>(
      AHote, [&](IServiceServeurSecondaire& AService) { AService.ModifierUrlPubliqueDonnees(ANumero, AUrl); });
}

bool ModifierPortTcpPublicDonneesServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero, uint16_t APort) {
  return AppelerServiceServeur<IServiceServeurSecondaire>(
      AHote, [&](IServiceServeurSecondaire& AService) { AService.ModifierPortTcpPublicDonnees(ANumero, APort); });
}

}  // namespace ql
