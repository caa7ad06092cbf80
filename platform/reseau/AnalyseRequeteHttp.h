// The parsing of the HTTP server's requests (platform/reseau/ApiServeurHttp.h),
// apart from its connections: the request line and headers within the
// session's cap, the record handed to the caller, and the body (length or
// chunked) into the caller's chunks. The connections of ApiServeurHttp.cpp
// and AnalyserRequeteHttpBrute (tests, fuzzing) go through the same
// functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/parser.hpp>

#include "platform/reseau/AdresseSocket.h"
#include "platform/reseau/ApiServeurHttp.h"

namespace ql::platform {

using TAnalyseurRequeteHttp = boost::beast::http::request_parser<boost::beast::http::buffer_body>;

// Beyond this many other headers, a request is refused (431).
inline constexpr std::size_t kNombreMaxAutresEntetesHttp = 1024;

bool EgalSansCasseHttp(std::string_view A, std::string_view B);
std::string EnMinusculesHttp(std::string_view ATexte);

// Readies a parser for the next request of a connection.
void PreparerAnalyseurHttp(TAnalyseurRequeteHttp& AAnalyseur, uint32_t ATailleMaxEntetes);

// What the bytes received so far make of a request's headers.
enum class IssueEntetesHttp : uint8_t { Attendre, Lues, Refus400, Refus431 };
// Feeds the buffer's bytes to the parser, consuming those it took.
[[nodiscard]] IssueEntetesHttp AnalyserEntetesHttp(TAnalyseurRequeteHttp& AAnalyseur,
                                                   boost::beast::flat_buffer& ATampon, uint32_t ATailleMaxEntetes);

// Where a request came from, for its record.
struct TOrigineRequeteHttp {
  TIdRequeteHttp IdRequete = 0;
  bool Securisee = false;
  TAdresseSocket AdresseLocale;
  TAdresseSocket AdresseDistante;
};

// The request whose headers the parser read, as the caller receives it.
struct TRequeteAnalyseeHttp {
  // 0, or the status the layer answers by itself (400: a Host that is no
  // host; 431: too many headers).
  uint16_t Refus = 0;
  std::string Chemin;  // the target's path, for the prefixes
  std::string Enregistrement;
  bool ContinuerAttendu = false;  // "Expect: 100-continue"
};
[[nodiscard]] TRequeteAnalyseeHttp AnalyserRequeteRecueHttp(const TAnalyseurRequeteHttp& AAnalyseur,
                                                            const TOrigineRequeteHttp& AOrigine);

// Whether a Host header's value is a host (a name of the URI's characters,
// or a bracketed IP literal) and an optional port: what the URL handed to
// the caller is built from.
[[nodiscard]] bool HoteHttpValide(std::string_view AHote);

// What the body's bytes in the buffer gave.
enum class IssueCorpsHttp : uint8_t { Attendre, Fin, Erreur };
// Moves body bytes from the buffer into ADestination (at most ATaille),
// adding their count to ALus.
[[nodiscard]] IssueCorpsHttp AnalyserCorpsHttp(TAnalyseurRequeteHttp& AAnalyseur, boost::beast::flat_buffer& ATampon,
                                               uint8_t* ADestination, uint32_t ATaille, uint32_t& ALus);

}  // namespace ql::platform
