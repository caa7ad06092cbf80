// The SMTP client (TClientSmtp) delivering 1,000 mails of 10 KB over one
// connection to postfix's smtp-sink on 127.0.0.1, against python3's smtplib
// (peer bench/pairs/envoi_smtplib.py) sending the same mails over one
// connection to the same sink, once a repetition in the same run: counters
// mails_par_s (ours), python_mails_par_s and rapport (ours / python's; the
// goal is at least 1).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "comm/smtp/ClientSmtp.h"
#include "framework/base/Chaine.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/systeme/ProcessusEnfant.h"

namespace ql {
namespace {

constexpr char kSmtpSink[] = "/usr/sbin/smtp-sink";
constexpr char kPython[] = "/usr/bin/python3";
// Shared by the batch, the argument given to the Python peer and both rate calculations, so the
// two sides stay comparable when it changes.
constexpr int kCourriers = 1000;
constexpr size_t kTailleCourrier = 10 * 1024;
constexpr char16_t kExpediteur[] = u"bench@exemple.fr";
constexpr char16_t kDestinataire[] = u"dest@exemple.fr";

// A port no socket holds on 127.0.0.1 at the time of the call.
uint16_t PortLibre() {
  // The port is left at 0 in the bind, so the kernel picks a free one; getsockname then reads back
  // which. The socket is closed before returning so that smtp-sink can bind the same port.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t longueur = sizeof adresse;
  static_cast<void>(::bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse));
  ::getsockname(s, reinterpret_cast<sockaddr*>(&adresse), &longueur);
  ::close(s);
  return ntohs(adresse.sin_port);
}

// A completed connect proves that a listener is there; the connection is closed at once without
// any SMTP exchange.
bool Accepte(uint16_t APort) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  adresse.sin_port = htons(APort);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0;
  ::close(s);
  return ok;
}

// smtp-sink on a free port, ended with this object. As root it must drop to
// another user once listening.
class TPuits {
 public:
  TPuits()
      : FPort(PortLibre()),
        FProcessus(kSmtpSink, {"smtp-sink", "-u", "nobody", "-a", "127.0.0.1:" + std::to_string(FPort), "64"}) {
    // The child needs time to start and listen, so the port is tried up to 500 times, 10 ms apart:
    // about 5 seconds of sleeping before FPret stays false.
    for (int i = 0; i < 500 && !FPret; ++i) {
      FPret = Accepte(FPort);
      if (!FPret) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  bool Pret() const { return FPret; }
  uint16_t Port() const { return FPort; }

 private:
  // Must stay declared before FProcessus: members are initialized in declaration order, and the
  // child's command line is built from FPort.
  uint16_t FPort;
  platform::TProcessusEnfant FProcessus;
  bool FPret = false;
};

// Header lines and a text body of kTailleCourrier bytes, CR LF lines of 78
// characters, one in ten starting with a dot (stuffed on the wire).
String DonneesCourrier() {
  String donnees = String(u"From: Bench <") + kExpediteur + u">\r\nTo: <" + kDestinataire +
                   u">\r\nSubject: Mesure\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n";
  // The size limit counts the headers too. They take 137 bytes, then 126 lines of 80 bytes (CR LF
  // included) bring the mail to 10,217; 21 "x" and a last CR LF make exactly 10,240.
  for (int ligne = 0; donnees.size() + 80 <= kTailleCourrier; ++ligne) {
    String texte(1, ligne % 10 == 0 ? u'.' : u'L');
    while (texte.size() < 78) texte += static_cast<char16_t>(u'a' + (texte.size() + ligne) % 26);
    donnees += texte + u"\r\n";
  }
  while (donnees.size() + 2 < kTailleCourrier) donnees += u"x";
  return donnees + u"\r\n";
}

class TCallBackMesure : public TImplemente<TObjetInterfacable, ICallBackClientSmtp> {
 public:
  TCallBackMesure() : TImplemente(true) {}
  TypeCourriersSmtp Lot;
  int Succes = 0;
  int Echecs = 0;
  String Erreur;
  // The batch is moved out rather than copied, which keeps the copying of 1,000 mails out of the
  // timed section. Lot must therefore be filled again for each iteration.
  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override { ACourriers = std::move(Lot); }
  void TraiterTrace(const String&) override {}
  void TraiterErreur(const String& AErreur) override { Erreur = AErreur; }
  void TraiterEchecCourrierEnvoye(const String&, const TypeCourrierSmtp&) override { ++Echecs; }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp&) override { ++Succes; }
};

TypeCourriersSmtp Lot(const String& ADonnees) {
  TypeDestinatairesEMail destinataires;
  destinataires[0].push_back(TypeNomEtAdresseEMail::Create(u"", kDestinataire));
  const TypeCourrierSmtp courrier = TypeCourrierSmtp::Create(
      u"", TypeNomEtAdresseEMail::Create(u"Bench", kExpediteur), destinataires, u"Mesure", false, ADonnees, u"");
  TypeCourriersSmtp lot;
  for (int i = 0; i < kCourriers; ++i) {
    lot.push_back(courrier);
    // The copies differ only by this identifier, "0" to "999".
    lot.back().Identifiant = Utf8VersString(std::to_string(i));
  }
  return lot;
}

// smtplib's mails a second on the same sink; 0 when it cannot run.
double MailsParSecondePython(uint16_t APort, const String& ADonnees) {
  const std::string script =
      (std::filesystem::path(QL_DOSSIER_SOURCES) / "bench" / "pairs" / "envoi_smtplib.py").string();
  platform::TProcessusEnfant python(kPython, {"python3", script, std::to_string(APort), std::to_string(kCourriers),
                                              StringVersUtf8(kExpediteur), StringVersUtf8(kDestinataire)});
  // The peer receives the same mail text on its standard input; closing it marks the end of the
  // text.
  python.EcrireEntree(StringVersUtf8(ADonnees));
  python.FermerEntree();
  const std::optional<std::string> duree = python.LireLigne();
  const std::optional<std::string> acceptes = python.LireLigne();
  // Reads the remaining output to its end before waiting, so that the child cannot stay blocked
  // writing to a full pipe.
  while (python.LireLigne()) {
  }
  // Attendre comes first in the condition, so the child is waited for even when a line is missing.
  // Both lines are checked before they are dereferenced, and a partial delivery counts as a
  // failure.
  if (python.Attendre() != 0 || !duree || !acceptes || std::stoi(*acceptes) != kCourriers) return 0;
  // The first line is the duration in seconds: 0.5 gives 2,000 mails a second.
  return kCourriers / std::stod(*duree);
}

void MilleCourriersContreSmtplib(benchmark::State& AEtat) {
  if (::access(kSmtpSink, X_OK) != 0) return AEtat.SkipWithError("smtp-sink missing (package postfix)");
  if (::access(kPython, X_OK) != 0) return AEtat.SkipWithError("python3 missing");
  TPuits puits;
  if (!puits.Pret()) return AEtat.SkipWithError("smtp-sink does not listen");
  TypeConfigSmtp config;
  config.NomServeur = u"127.0.0.1";
  config.PortTcpServeur = puits.Port();
  config.NomClient = u"poste.exemple.fr";
  config.SansChiffrement = true;
  config.Confirmes = true;
  const String donnees = DonneesCourrier();
  std::chrono::duration<double> total{0};
  int64_t envois = 0;
  for (auto _ : AEtat) {
    // Building the batch is kept out of the benchmark's own time; the separate clock below starts
    // after it too.
    AEtat.PauseTiming();
    IPtr<TCallBackMesure> callBack = Creer<TCallBackMesure>();
    callBack->Lot = Lot(donnees);
    AEtat.ResumeTiming();
    const auto debut = std::chrono::steady_clock::now();
    {
      // The inner scope destroys the client before the clock is read, so its construction, the
      // sending and its teardown are all measured.
      TClientSmtp client(config, IPtr<ICallBackClientSmtp>(callBack.Get()), false);
      client.EnvoyerTout();
    }
    total += std::chrono::steady_clock::now() - debut;
    ++envois;
    // One missing success voids the run, since the rate below assumes that every mail was
    // accepted.
    if (callBack->Succes != kCourriers)
      return AEtat.SkipWithError(("mails not accepted: " + StringVersUtf8(callBack->Erreur)).c_str());
  }
  // The mean over all iterations: 3 batches in 1.5 seconds give 2,000 mails a second.
  const double nous = kCourriers * static_cast<double>(envois) / total.count();
  // Runs after the loop, once our client is gone, so the two senders never compete for the sink.
  const double python = MailsParSecondePython(puits.Port(), donnees);
  if (python <= 0) return AEtat.SkipWithError("the python peer failed");
  AEtat.counters["mails_par_s"] = nous;
  AEtat.counters["python_mails_par_s"] = python;
  AEtat.counters["rapport"] = nous / python;
}
// Wall time is used because much of a delivery is spent waiting for the sink, which the CPU time
// of this thread would not show.
BENCHMARK(MilleCourriersContreSmtplib)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ql
