// The network settings of data and secondary servers, as the SOAP
// administration changes them: each function calls one operation of the
// user-base service of its kind of server (which checks the caller's rights
// and journals the change) and answers whether it went through. Nothing
// raises: an unknown server, a refused value or a missing service answer
// false, the base left as the service left it.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "framework/base/Chaine.h"

namespace ql {

// ---- Data servers
[[nodiscard]] bool ModifierAdresseIpEcouteServeurDonnees(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                         const String& AAdresseIp);
// The address and the port are set by two calls. If the second answers false, the first is not
// undone here, so a caller that wants both or neither has to restore the old value itself.
[[nodiscard]] bool ModifierPortTcpEcouteServeurDonnees(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                       uint16_t APort);
[[nodiscard]] bool ModifierAdresseIpEcouteAdminServeurDonnees(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                              const String& AAdresseIp);
// The administration port is a setting apart from the port of ModifierPortTcpEcouteServeurDonnees;
// a caller moving both makes two calls and checks two answers.
[[nodiscard]] bool ModifierPortTcpEcouteAdminServeurDonnees(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                            uint16_t APort);
// The caller keeps ownership of the vector, which only has to stay valid during the call.
[[nodiscard]] bool ModifierAdressesIpLocalesServeurDonnees(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                           const std::vector<String>& AAdressesIp);
[[nodiscard]] bool ModifierNomMachineLocaleServeurDonnees(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                          const String& ANomMachine);
// The public address and the public port also go in separate calls, each with its own answer.
[[nodiscard]] bool ModifierAdressePubliqueServeurDonnees(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                         const String& AAdresse);
[[nodiscard]] bool ModifierPortTcpPublicServeurDonnees(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                       uint16_t APort);

// ---- Secondary servers
[[nodiscard]] bool ModifierAdresseIpEcouteDonneesServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                                   const String& AAdresseIp);
// ANumero is the number of the secondary server itself, such as CreerPublicationServeurSecondaire
// returns, and not that of its data server.
[[nodiscard]] bool ModifierPortTcpEcouteDonneesServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                                 uint16_t APort);
// The answer reports success and not the resulting setting. As with the other functions, nodiscard
// is there because false is the one sign of failure a caller gets.
[[nodiscard]] bool ModifierChiffreServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero, bool AChiffre);
// Creation takes its root from RacinePublication; this function accepts another one chosen by the
// caller.
[[nodiscard]] bool ModifierRacineServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                   const String& ARacine);
[[nodiscard]] bool ModifierAdresseIpEcouteAdminDonneesServeurSecondaire(IGestionBaseUtilisateurs& AHote,
                                                                        uint32_t ANumero, const String& AAdresseIp);
[[nodiscard]] bool ModifierPortTcpEcouteAdminDonneesServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                                      uint16_t APort);
// One answer covers the whole list. On false, nothing tells which address was the cause.
[[nodiscard]] bool ModifierAdressesIpLocalesDonneesServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                                     const std::vector<String>& AAdressesIp);
[[nodiscard]] bool ModifierNomMachineLocaleDonneesServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                                    const String& ANomMachine);
// Takes a URL as text, with the public port still passed separately through
// ModifierPortTcpPublicDonneesServeurSecondaire.
[[nodiscard]] bool ModifierUrlPubliqueDonneesServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                               const String& AUrl);
[[nodiscard]] bool ModifierPortTcpPublicDonneesServeurSecondaire(IGestionBaseUtilisateurs& AHote, uint32_t ANumero,
                                                                 uint16_t APort);

}  // namespace ql
