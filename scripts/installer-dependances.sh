#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and runs with,
# and generates the locales it compares texts in. Does nothing when all are
# there already; otherwise installs the missing packages with apt-get and
# generates the missing locales with localedef, as root or through sudo.
# Packages given as arguments are installed too, the same way: the tools of
# one script only (scripts/fuzz.sh), which the project's build and CI do not
# need.
set -euo pipefail

# Every package the project needs: add new ones here.
PAQUETS=(
  build-essential
  g++
  cmake
  ninja-build
  ccache
  pkg-config
  googletest
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  zlib1g-dev
  # the CRC-32 of large buffers, several times faster than zlib's
  # (platform/compression/Crc32Zlib)
  libdeflate-dev
  libicu-dev
  locales
  libpcre2-dev
  git
  libboost1.81-dev
  libxml2-dev
  libxml2-utils
  # XSLT transformations of the DOM's documents (platform/xml/XmlTransformation)
  libxslt1-dev
  # XML digital signatures (platform/xml/SignatureXml) and their engine
  libxmlsec1-dev
  libxmlsec1-openssl
  # the signature tests' independent signer and checker, and their identity
  # provider writing signed SAML responses
  xmlsec1
  python3-pysaml2
  # xsltproc renders the HTTP journals with the stylesheet they name, in the tests
  xsltproc
  # pngcheck judges, in the tests, the PNG pictures the image report embeds
  pngcheck
  # jq parses back, in the tests, the JSON text the JSON utilities write
  jq
  libsystemd-dev
  # systemd-analyze verifies the unit files the service tests write
  systemd
  nlohmann-json3-dev
  libssl-dev
  # the reference digests of the tests (openssl dgst); the certificates of
  # the HTTPS binding and TLS tests (openssl req, x509, ca), and the TLS
  # tests' peers (openssl s_server, s_client); the channel ciphers' wire
  # checks (openssl enc)
  openssl
  # the machine's addresses the local-address tests compare with (ip -j addr)
  iproute2
  # /etc/services, the service names of TCP port input
  netbase
  libcurl4-openssl-dev
  # the proxy auto-configuration scripts of the HTTP clients are evaluated
  # with libpacparser (comm/http)
  libpacparser-dev
  # the independent evaluator the proxy-script tests compare with, and the
  # token endpoint of the OAuth 2 refresh tests (its refresh-token grant)
  python3-pacparser
  python3-oauthlib
  # the proxy asking for Basic and Digest credentials that the HTTP client
  # configuration tests go through (basic_ncsa_auth, digest_file_auth)
  squid
  # the HTTP server's tests talk to it as an outside client would
  curl
  libhunspell-dev
  hunspell
  python3
  # the independent reader and writer of the bases' secret block
  python3-cryptography
  # the SOAP tests' client: reads a service's WSDL and calls it over SOAP 1.2
  python3-zeep
  # the SMTP client's tests send to it on 127.0.0.1
  python3-aiosmtpd
  # msgfmt compiles the programs' French catalogue at build time
  gettext
  unzip
  zip
  universal-ctags
  # node checks and runs the web client's scripts before and after the
  # obfuscator, in the tests
  nodejs
  # the browser tests (tests/navigateur/): Debian's chromium, driven by the
  # npm package playwright-core that npm installs from package-lock.json
  # (npm itself below)
  chromium
  # the icon font is built from Font Awesome 4.7's glyphs; the glyph table's
  # check reads that font with fontTools.
  fonts-font-awesome
  python3-fonttools
  # the console's widgets (gui/): Qt 6 Widgets, Gui and Core with QtTest and
  # the offscreen platform of the headless tests; the fonts that "Arial",
  # "Tahoma" and "Small Fonts" resolve to, through fontconfig's aliases
  # (ALIAS_POLICES below); fc-query reads the built icon font in the tests
  qt6-base-dev
  fonts-liberation2
  fontconfig
  # the X server of the console's smoke test under a real window system
  # (tests_gui.xvfb; the xcb platform comes with qt6-base-dev)
  xvfb
  # the user-base tests trace a commit's system calls from outside the process
  strace
  # xdg-open: the desktop's opener of documents and links
  xdg-utils
  # clang 16 compiles the sanitized test build and the fuzz targets (clang 14
  # builds neither std::source_location nor a constant std::u16string over
  # libstdc++ 12); its sanitizer run-times and symbolizer.
  clang-16
  libclang-rt-16-dev
  llvm-16
  # the linker of both builds (cmake/QlOptions.cmake): a fifth of the GNU
  # linker's time on the test programs
  lld
  # bench-only: the peers some programs of bench/ measure against (code is
  # generated for the bench that needs it); no library links them.
  libfmt-dev
  libabsl-dev
  libprotobuf-dev
  protobuf-compiler
  libcapnp-dev
  capnproto
  libsqlite3-dev
  # the SAML validator's bench: libxmlsec1's python binding
  python3-xmlsec
  # the JavaScript minifier the obfuscator's bench measures against
  uglifyjs
  # the HTTP server's bench: the load generator and the server it is
  # measured against
  wrk
  nginx-light
  # the SMTP client's bench: its smtp-sink program alone, installed with the
  # answer "No configuration" so that no mail daemon runs
  postfix
)
# Debian's npm, unless the installed Node.js already carries its own (a
# Node.js build that bundles npm conflicts with Debian's package).
command -v npm >/dev/null 2>&1 || PAQUETS+=(npm)
PAQUETS+=("$@")

est_installe() {
  dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -qx 'install ok installed'
}

erreur() {
  echo "installer-dependances.sh: $*" >&2
  exit 1
}

command -v dpkg-query >/dev/null 2>&1 ||
  erreur "dpkg-query not found: this script installs Debian 12 packages."

# Locales the native string comparison uses (the user's locale is French
# whatever LANG says), as localedef names them: <source>.<charmap>.
LOCALES=(
  fr_FR.UTF-8
)

# locale -a lists "fr_FR.utf8" for "fr_FR.UTF-8".
locale_presente() {
  local nom="${1%%.*}.utf8"
  locale -a 2>/dev/null | grep -qixF "$nom"
}

manquants=()
for paquet in "${PAQUETS[@]}"; do
  est_installe "$paquet" || manquants+=("$paquet")
done

locales_manquantes() {
  local nom
  for nom in "${LOCALES[@]}"; do
    locale_presente "$nom" || echo "$nom"
  done
}

# The fontconfig aliases of the programs' fonts, installed system-wide.
ALIAS_POLICES="$(dirname "${BASH_SOURCE[0]}")/fontconfig/60-castellan-polices.conf"
CIBLE_ALIAS_POLICES=/etc/fonts/conf.d/60-castellan-polices.conf
alias_polices_a_jour() {
  cmp -s "$ALIAS_POLICES" "$CIBLE_ALIAS_POLICES"
}

if ((${#manquants[@]} == 0)) && [[ -z "$(locales_manquantes)" ]] && alias_polices_a_jour; then
  exit 0
fi

if ((EUID == 0)); then
  en_root=()
elif command -v sudo >/dev/null 2>&1; then
  en_root=(sudo)
else
  erreur "missing: ${manquants[*]} $(locales_manquantes | tr '\n' ' ')." \
    "Run this script as root, or install sudo."
fi

if ((${#manquants[@]} > 0)); then
  echo "installer-dependances.sh: installing ${manquants[*]}"
  # sudo does not pass the environment on, hence env after it.
  "${en_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  if printf '%s\n' "${manquants[@]}" | grep -qx postfix; then
    echo "postfix postfix/main_mailer_type select No configuration" | "${en_root[@]}" debconf-set-selections
  fi
  "${en_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${manquants[@]}"
fi

for nom in $(locales_manquantes); do
  echo "installer-dependances.sh: generating the locale $nom"
  "${en_root[@]}" localedef -i "${nom%%.*}" -c -f "${nom#*.}" "$nom"
done

if ! alias_polices_a_jour; then
  echo "installer-dependances.sh: installing the font aliases $CIBLE_ALIAS_POLICES"
  "${en_root[@]}" install -D -m 0644 "$ALIAS_POLICES" "$CIBLE_ALIAS_POLICES"
  "${en_root[@]}" fc-cache -f >/dev/null 2>&1 || true
fi
