// Python's http.server on 127.0.0.1, serving a temporary folder, for the
// tests of the HTTP requests. The kernel picks the port; the server writes it
// once it listens, and keeps its request log and the errors of
// requests a client dropped to itself.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql {

class TServeurHttpLocal {
 public:
  // With AFichierCertificat (a PEM file: the certificate, its chain, its
  // key), the server speaks HTTPS. Besides the folder's files it answers a
  // POST with its body, "/__lent?MS" after MS milliseconds, "/__long-entete"
  // with a header of 600 characters, "/__redirige" with a 302 to
  // "/module.bin", "/__retenu/NAME" with the file NAME, its second half held
  // back until the test releases it (see Retenu).
  explicit TServeurHttpLocal(const std::string& AFichierCertificat = {})
      : FServeur("/usr/bin/python3",
                 {"python3", "-c",
                  "import functools, http.server, os, ssl, sys, time\n"
                  "class Muet(http.server.SimpleHTTPRequestHandler):\n"
                  "    def log_message(self, *args): pass\n"
                  "    def repondre(self, code, corps, entetes=()):\n"
                  "        self.send_response(code)\n"
                  "        for k, v in entetes: self.send_header(k, v)\n"
                  "        self.send_header('Content-Length', str(len(corps)))\n"
                  "        self.end_headers()\n"
                  "        self.wfile.write(corps)\n"
                  "    def do_GET(self):\n"
                  "        if self.path.startswith('/__lent?'):\n"
                  "            time.sleep(int(self.path[8:]) / 1000)\n"
                  "            return self.repondre(200, b'lent')\n"
                  "        if self.path == '/__long-entete':\n"
                  "            return self.repondre(200, b'long', [('X-Long', 'a' * 600), ('X-Court', 'court')])\n"
                  "        if self.path == '/__redirige':\n"
                  "            return self.repondre(302, b'', [('Location', '/module.bin')])\n"
                  "        if self.path.startswith('/__retenu/') and '/' not in self.path[10:]:\n"
                  "            return self.retenir(os.path.join(self.directory, self.path[10:]))\n"
                  "        return super().do_GET()\n"
                  "    def retenir(self, chemin):\n"
                  "        with open(chemin, 'rb') as f: corps = f.read()\n"
                  "        self.send_response(200)\n"
                  "        self.send_header('Content-Length', str(len(corps)))\n"
                  "        self.end_headers()\n"
                  "        self.wfile.write(corps[:len(corps) // 2])\n"
                  "        self.wfile.flush()\n"
                  "        open(chemin + '.demande', 'w').close()\n"
                  "        fin = time.monotonic() + 60\n"
                  "        while not os.path.exists(chemin + '.libere') and time.monotonic() < fin:\n"
                  "            time.sleep(0.01)\n"
                  "        self.wfile.write(corps[len(corps) // 2:])\n"
                  "    def do_POST(self):\n"
                  "        n = int(self.headers.get('Content-Length', '0'))\n"
                  "        corps = self.rfile.read(n) if 0 < n <= 1 << 24 else b''\n"
                  "        self.repondre(200, corps, [('X-Longueur', str(len(corps)))])\n"
                  "class Serveur(http.server.ThreadingHTTPServer):\n"
                  "    daemon_threads = True\n"
                  "    def handle_error(self, *args): pass\n"
                  "serveur = Serveur(('127.0.0.1', 0),\n"
                  "    functools.partial(Muet, directory=sys.argv[1]))\n"
                  "if len(sys.argv) > 2 and sys.argv[2]:\n"
                  "    contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
                  "    contexte.load_cert_chain(sys.argv[2])\n"
                  "    serveur.socket = contexte.wrap_socket(serveur.socket, server_side=True)\n"
                  "print(serveur.server_address[1], flush=True)\n"
                  "serveur.serve_forever()\n",
                  FDossier.Chemin().string(), AFichierCertificat}),
        FSecurise(!AFichierCertificat.empty()) {
    if (std::optional<std::string> ligne = FServeur.LireLigne()) FPort = static_cast<uint16_t>(std::stoi(*ligne));
  }

  // 0 when the server did not start.
  uint16_t Port() const { return FPort; }
  std::string Url(const std::string& AChemin) const {
    return (FSecurise ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(FPort) + "/" + AChemin;
  }
  // ANom may hold folders, created as needed.
  void EcrireFichier(const std::string& ANom, const std::string& AOctets) const {
    std::filesystem::create_directories((FDossier.Chemin() / ANom).parent_path());
    std::ofstream(FDossier.Chemin() / ANom, std::ios::binary) << AOctets;
  }
  // The server then answers 404 for it.
  void SupprimerFichier(const std::string& ANom) const { std::filesystem::remove(FDossier.Chemin() / ANom); }
  // Whether a request for "__retenu/" ANom has had the first half of ANom
  // within 30 s; the second half follows once Liberer(ANom) is called.
  bool Retenu(const std::string& ANom) const {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(FDossier.Chemin() / (ANom + ".demande"))) {
      if (std::chrono::steady_clock::now() >= limite) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  void Liberer(const std::string& ANom) const { EcrireFichier(ANom + ".libere", ""); }
  // Stops the server: its port then refuses connections.
  void Arreter() { FServeur.Tuer(); }

 private:
  TDossierTemporaireTest FDossier;
  platform::TProcessusEnfant FServeur;
  bool FSecurise = false;
  uint16_t FPort = 0;
};

}  // namespace ql
