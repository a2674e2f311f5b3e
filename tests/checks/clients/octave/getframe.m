% MATLAB shim: the gnuplot toolkit cannot capture an invisible figure; an empty frame stands in.
function frame = getframe(varargin)
  frame = struct('cdata', zeros(1, 1, 3, 'uint8'), 'colormap', []);
end
