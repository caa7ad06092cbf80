// Python's http.server on 127.0.0.1, serving a temporary folder, for the
// tests of the HTTP requests. The kernel picks the port; the server writes it
// once it listens, and keeps its request log and the errors of
// requests a client dropped to itself.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql {

class TServeurHttpLocal {
 public:
  TServeurHttpLocal()
      : FServeur("/usr/bin/python3",
                 {"python3", "-c",
                  "import functools, http.server, sys\n"
                  "class Muet(http.server.SimpleHTTPRequestHandler):\n"
                  "    def log_message(self, *args): pass\n"
                  "class Serveur(http.server.ThreadingHTTPServer):\n"
                  "    def handle_error(self, *args): pass\n"
                  "serveur = Serveur(('127.0.0.1', 0),\n"
                  "    functools.partial(Muet, directory=sys.argv[1]))\n"
                  "print(serveur.server_address[1], flush=True)\n"
                  "serveur.serve_forever()\n",
                  FDossier.Chemin().string()}) {
    if (std::optional<std::string> ligne = FServeur.LireLigne()) FPort = static_cast<uint16_t>(std::stoi(*ligne));
  }

  // 0 when the server did not start.
  uint16_t Port() const { return FPort; }
  std::string Url(const std::string& AChemin) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + "/" + AChemin;
  }
  // ANom may hold folders, created as needed.
  void EcrireFichier(const std::string& ANom, const std::string& AOctets) const {
    std::filesystem::create_directories((FDossier.Chemin() / ANom).parent_path());
    std::ofstream(FDossier.Chemin() / ANom, std::ios::binary) << AOctets;
  }
  // The server then answers 404 for it.
  void SupprimerFichier(const std::string& ANom) const { std::filesystem::remove(FDossier.Chemin() / ANom); }
  // Stops the server: its port then refuses connections.
  void Arreter() { FServeur.Tuer(); }

 private:
  TDossierTemporaireTest FDossier;
  platform::TProcessusEnfant FServeur;
  uint16_t FPort = 0;
};

}  // namespace ql
