// The module buttons of the welcome page and their pop-up descriptions. The arrays run in
// parallel: one entry per button, in the order the buttons appear.

var diffusionLink = "orva://orva.perspectives/org.orva.perspectives.diffusiondefault?clear=false";

var moduleNames = [
  "Dicom Import",
  "IVIM",
  "Preprocessing",
  "Quantification",
  "Tractography",
  "Connectomics",
  "Synthetic Data",
  "Registration",
  "Image Processing",
  "Visualization",
  "Utilities",
  "ORVA Downloads & News"
];

var moduleLinks = [
  diffusionLink,
  diffusionLink,
  diffusionLink,
  diffusionLink,
  diffusionLink,
  diffusionLink,
  diffusionLink,
  diffusionLink,
  diffusionLink,
  diffusionLink,
  diffusionLink,
  "https://www.orva-platform.org"
];

var bttnPictures = [
  "01dicomimport.png",
  "07ivim.png",
  "02preprocessingreconstruction.png",
  "03quantification.png",
  "04tractography.png",
  "06connectomics.png",
  "10softwarephantoms.png",
  "12registration.png",
  "11segmentation.png",
  "08volumevisualization.png",
  "13utilities.png",
  "button_orva.png"
];

var bttnAnimatedPictures = [
  "01adicomimport.png",
  "07aivim.png",
  "02apreprocessingreconstruction.png",
  "03aquantification.png",
  "04atractography.png",
  "06aconnectomics.png",
  "10asoftwarephantoms.png",
  "12aregistration.png",
  "11asegmentation.png",
  "08avolumevisualization.png",
  "13autilities.png",
  "button_orvaa.png"
];

var experimental = [false, false, false, false, false, false, false, true, false, false, false, false];

var descriptions = [
  "Imports diffusion-weighted DICOM files of Siemens scanners directly, gradient directions and b-values included.",
  "Intravoxel incoherent motion: estimates tissue perfusion from diffusion measurements with several models and lets you explore the fits interactively voxel by voxel.",
  "Preprocessing of diffusion-weighted MR images (averaging or reduction of gradient directions, extraction of the baseline image), reconstruction of tensors and q-balls, and scalar indices such as FA and GFA.",
  "Partial volume analysis by EM clustering into fibre, non-fibre and partial volume, and exploration of tract-based spatial statistics data sets made with FSL.",
  "Global, probabilistic and streamline fibre tractography; extraction, joining and subtraction of fibre bundles; images and details computed from fibre tracts.",
  "Builds graphs of nodes and edges from a global tractogram and analyses them with the measures of graph theory.",
  "The Quorvel software phantom tool: designs synthetic diffusion phantoms with fibres of your choice.",
  "Rigid and point-based registration of images (not meant for diffusion-weighted images).",
  "Segmentation and processing of images, for tasks that have nothing to do with diffusion.",
  "Fast volume rendering, and screenshots and movies of the 3-D scene in high resolution.",
  "The property list of the selected data node and a view of the application's log.",
  "Opens the web site of the ORVA platform, with downloads and news, in your web browser."
];

// The id of the element under the mouse, recorded on every mouse-over.
var hoveredId = "";

document.onmouseover = function (event) {
  var target = event ? event.target : window.event.srcElement;
  hoveredId = target && target.id ? target.id : "";
};

function createButtons() {
  for (var i = 0; i < moduleNames.length; i++) {
    createButton(i);
  }
  for (var j = 0; j < moduleNames.length; j++) {
    if (experimental[j]) {
      setExperimental(j);
    }
  }
  var clear = document.createElement("div");
  clear.className = "clearfloat";
  document.getElementById("bttnField").appendChild(clear);
}

function createButton(index) {
  var name = moduleNames[index];

  var wrapper = document.createElement("div");
  wrapper.id = "wrapper" + name;
  wrapper.className = "bttnWrap";
  document.getElementById("bttnField").appendChild(wrapper);

  var link = document.createElement("a");
  link.id = "link" + name;
  link.href = moduleLinks[index];
  var picture = document.createElement("img");
  picture.id = "bttn" + name;
  picture.className = "modBttn";
  picture.height = 123;
  picture.width = 136;
  picture.src = "pics/" + bttnPictures[index];
  picture.onmouseover = function () { startAni(this.id); };
  picture.onmouseout = function () { stopAni(this.id); };
  link.appendChild(picture);
  wrapper.appendChild(link);

  var textLink = document.createElement("a");
  textLink.href = moduleLinks[index];
  textLink.className = "txtLink";
  textLink.appendChild(document.createTextNode(name));
  wrapper.appendChild(textLink);

  wrapper.appendChild(document.createElement("br"));
  var popupLink = document.createElement("a");
  popupLink.id = "popup" + name;
  popupLink.className = "popUpLink";
  popupLink.appendChild(document.createTextNode("more info >>"));
  popupLink.onclick = function () { showPopUpWindow(this.id); };
  wrapper.appendChild(popupLink);
}

// The index of the module whose name is the id without its prefix ("popup", "bttn"); -1 when none.
function getPos(id, prefix) {
  var name = id.substr(prefix.length);
  for (var i = 0; i < moduleNames.length; i++) {
    if (moduleNames[i] == name) {
      return i;
    }
  }
  return -1;
}

// Shows the description of the module whose "more info" link was clicked (given, or else the one
// under the mouse), in place of a pop-up open already.
function showPopUpWindow(clickedId) {
  var index = getPos(clickedId ? clickedId : hoveredId, "popup");
  if (index < 0) {
    return;
  }
  var anchor = document.getElementById("popupAnchor");
  if (anchor.hasChildNodes()) {
    closeInfoWindow();
  }

  var popup = document.createElement("div");
  popup.id = "popup";
  popup.align = "right";

  var close = document.createElement("img");
  close.id = "bttnClose";
  close.src = "pics/popup_bttn_close.png";
  close.onclick = closeInfoWindow;
  popup.appendChild(close);

  var headline = document.createElement("div");
  headline.id = "contHeadline";
  headline.appendChild(document.createTextNode(moduleNames[index] + " "));
  popup.appendChild(headline);

  var description = document.createElement("div");
  description.id = "contDescription";
  description.appendChild(document.createTextNode(descriptions[index]));
  popup.appendChild(description);

  var modLink = document.createElement("div");
  modLink.id = "contModLink";
  popup.appendChild(modLink);

  anchor.appendChild(popup);
}

function closeInfoWindow() {
  var popup = document.getElementById("popup");
  if (popup && popup.parentNode) {
    popup.parentNode.removeChild(popup);
  }
}

function setExperimental(index) {
  var name = moduleNames[index];
  var picture = document.createElement("img");
  picture.src = "pics/experimental.png";
  picture.className = "expPic";
  picture.onmouseover = function () {
    startAni("bttn" + name);
    document.getElementById("bttn" + name).className = "modBttnHover";
  };
  picture.onmouseout = function () {
    stopAni("bttn" + name);
    document.getElementById("bttn" + name).className = "modBttn";
  };
  document.getElementById("link" + name).appendChild(picture);
}

function startAni(id) {
  var index = getPos(id, "bttn");
  if (index >= 0 && bttnAnimatedPictures[index]) {
    document.getElementById(id).src = "pics/" + bttnAnimatedPictures[index];
  }
}

function stopAni(id) {
  var index = getPos(id, "bttn");
  if (index >= 0) {
    document.getElementById(id).src = "pics/" + bttnPictures[index];
  }
}
