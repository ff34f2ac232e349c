# The two commands of the README. Each installs the Debian packages it needs
# when they are missing, configures and builds.
BUILD ?= build
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

.PHONY: test demo deps configure build clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD)

# The Linux tests, then the Windows program built and tested under Wine; the
# second runs also when the first failed. CTest runs in private PID and network
# namespaces (scripts/private-namespaces.sh), fixtures and all: the tests end
# the suite's programs by name and run servers on loopback, and must neither see
# nor touch another sandbox of the machine.
ISOLATED = bash scripts/private-namespaces.sh

test: build
	status=0; \
	$(ISOLATED) ctest --test-dir $(BUILD) --output-on-failure --timeout 600 -j2 || status=1; \
	$(MAKE) --no-print-directory test-windows || status=1; \
	exit $$status

demo: build
	bash scripts/demo.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD)

# The Windows program (MinGW-w64 cross build) and its tests through Wine.
WINDOWS_BUILD ?= build-windows
WINDOWS_TOOLCHAIN = cmake/toolchains/mingw-w64-x86_64.cmake

.PHONY: windows-deps windows test-windows windows-tests

windows-deps:
	bash scripts/install-deps.sh scripts/packages-windows.txt

windows: windows-deps
	deps=$$(nice bash scripts/windows-deps.sh libraries) && deps=$$(echo "$$deps" | tail -n 1) && \
	sevenzip=$$(nice bash scripts/windows-deps.sh 7zip) && sevenzip=$$(echo "$$sevenzip" | tail -n 1) && \
	sodium=$$(nice bash scripts/windows-deps.sh sodium) && sodium=$$(echo "$$sodium" | tail -n 1) && \
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(WINDOWS_TOOLCHAIN) -DUPDATER_WINDOWS_DEPS=$$deps -DUPDATER_WINDOWS_7ZIP=$$sevenzip \
	  -DUPDATER_WINDOWS_SODIUM=$$sodium \
	  $$(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
	nice cmake --build $(WINDOWS_BUILD)

test-windows: windows
	$(MAKE) --no-print-directory windows-tests

# In private namespaces too, with the X server and the wineservers they start;
# the prefixes' wineservers are ended also when CTest was cut short (the end of
# the namespaces would kill them, but an orderly end keeps the prefixes whole).
windows-tests:
	$(ISOLATED) bash -c 'status=0; \
	  ctest --test-dir $(WINDOWS_BUILD) -L windows --output-on-failure --timeout 600 -j2 || status=1; \
	  WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wine-prefix wineserver -k 2>/dev/null; \
	  WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wine-prefix-window wineserver -k 2>/dev/null; \
	  exit $$status'
