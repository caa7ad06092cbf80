// A small program for the tests of the ending of sibling processes, copied to
// temporary paths by them. With "repond" it stands for a copy of the console:
// it stops as soon as it receives the stop message named after its own
// executable; with "ignore" it receives it and goes on. It writes "pret" once
// its receiver listens.
#include <iostream>
#include <string>
#include <string_view>

#include "platform/boucle/BoucleEvenements.h"
#include "platform/systeme/MessagesFenetre.h"
#include "platform/systeme/Processus.h"

int main(int argc, char** argv) {
  const bool repond = argc > 1 && std::string_view(argv[1]) == "repond";
  ql::platform::TBoucleEvenements boucle;
  // The tests' paths are ASCII.
  const std::string chemin = ql::platform::CheminExecutable();
  const uint32_t message =
      ql::platform::EnregistrerMessageFenetre(std::u16string(chemin.begin(), chemin.end()) + u"#OIP_ArretDemande");
  bool fin = false;
  ql::platform::TRecepteurMessagesFenetre recepteur(boucle, [&](uint32_t AMessage, uint64_t, int64_t) {
    std::cout << "recu" << std::endl;
    if (repond && AMessage == message) fin = true;
  });
  std::cout << "pret" << std::endl;
  while (!fin) boucle.ExecuterPendant(100);
  return 0;
}
